#pragma once

#include <QDialog>

class InternetPage;
class QLineEdit;

// "Veltrano Login": asked for by any online feature while the user is logged out. Its edits
// are its own; logging in goes through the Internet page, which keeps the account.
class TFormLoginVeltrano : public QDialog {
    Q_OBJECT
public:
    explicit TFormLoginVeltrano(InternetPage& page, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button8Click();

    InternetPage& m_page;
    QLineEdit* m_user;
    QLineEdit* m_password;
};
