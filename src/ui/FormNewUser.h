#pragma once

#include <QDialog>

class ClickableLabel;
class Prompter;
class QLabel;
class QLineEdit;
class ServiceClient;

// "Veltrano New User": the user name, the password and its confirmation asked one after the
// other in one edit, beside the table of what names of each length cost.
class TFormNewUser : public QDialog {
    Q_OBJECT
public:
    static constexpr int PriceRows = 10;
    static constexpr int PriceColumns = 3;

    explicit TFormNewUser(QWidget* parent = nullptr);
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    // Shows the window modally. Answers true when an account was made, with its name and
    // password.
    bool run(ServiceClient& client, QString& userName, QString& password);

    // The price table's row a name of `length` characters falls in; 0 for none.
    static int priceRowFor(int length);

signals:
    // The window has opened: the tour window steps aside.
    void opened();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Edit1Change();
    void ButtonEnterEmNewUserClick();
    void updateDisplay();
    void message(const QString& text);

    ServiceClient* m_client = nullptr;
    Prompter* m_prompter = nullptr;
    int m_step = 0; // 0 user name, 1 password, 2 confirmation
    QString m_name;
    QString m_password;
    bool m_created = false;

    QLabel* m_title;
    QLineEdit* m_edit;
    QLabel* m_inputHint;
    QWidget* m_prices;
    QLabel* m_cells[PriceRows][PriceColumns];
    QLabel* m_new1;
    QLabel* m_sites[3];
};
