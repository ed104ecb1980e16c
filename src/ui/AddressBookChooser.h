#pragma once

#include "VCardReader.h"

#include <QDialog>

class QListWidget;

// The address book's cards by display name and e-mail address; the user selects the people
// wanted and presses OK.
class AddressBookChooser : public QDialog {
    Q_OBJECT
public:
    AddressBookChooser(const QList<VCard>& cards, QWidget* parent = nullptr);
    // The selected cards, in address-book order.
    QList<VCard> chosenCards() const;

private:
    QList<VCard> m_cards;
    QListWidget* m_list;
};
