/*
 * A dialog lists the given contacts, one row per card in the same order, and lets the user select
 * several and confirm. chosenCards maps the selected rows back to the cards by index.
 */
#include "AddressBookChooser.h"

#include "TranslateText.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

AddressBookChooser::AddressBookChooser(const QList<VCard>& cards, QWidget* parent)
    : QDialog(parent), m_cards(cards), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("FormAddressBook"));
    setWindowTitle(
        TranslateText(QStringLiteral("Place people in the recipients list and press OK")));
    m_list->setObjectName(QStringLiteral("ListBoxAddressBook"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const VCard& card : cards) {
        const QString email = card.email();
        // A card without an e-mail shows its name alone; otherwise the name is followed by the
        // address in angle brackets.
        m_list->addItem(email.isEmpty() ? card.displayName()
                                        : card.displayName() + QStringLiteral("  <") + email +
                                              QLatin1Char('>'));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(420, 360);
}

QList<VCard> AddressBookChooser::chosenCards() const
{
    QList<VCard> chosen;
    // Row i is card i because the rows were added in card order and nothing here reorders them.
    // The result keeps row order.
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected())
            chosen << m_cards[row];
    return chosen;
}
