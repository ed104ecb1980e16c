#pragma once

#include <QDialog>

class QLineEdit;

// The one-line input dialog: a title, an edit, "Accept" and "Cancel".
class TFormInputText : public QDialog {
    Q_OBJECT
public:
    explicit TFormInputText(QWidget* parent = nullptr);

    // Shows the dialog modally with `text` in its edit. Accepted ("Accept" or Enter): `text`
    // takes the edit's content and the answer is true. Cancelled ("Cancel" or Escape): `text`
    // stays as it was and the answer is false.
    bool InputText(const QString& title, QString& text);

private:
    QLineEdit* m_edit;
};
