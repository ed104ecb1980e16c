/*
 * Asks for a Veltrano user name and password and lets InternetPage do the work. The Login button,
 * or Return in the password field, passes both to the page and tries to log in. New User and
 * Forgot Password are handed to the page as well. The dialog is accepted only once the page
 * reports that the user is logged in. Each time it is shown, the user name is refilled from the
 * page and the password is emptied.
 */
#include "FormLoginVeltrano.h"

#include "InternetPage.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormLoginVeltrano::TFormLoginVeltrano(InternetPage& page, QWidget* parent)
    : QDialog(parent), m_page(page)
{
    setObjectName(QStringLiteral("FormLoginVeltrano"));
    setWindowTitle(TranslateText(QStringLiteral("Veltrano Login")));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("User Name")), this), 0, 0);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("EditUserVeltrano"));
    grid->addWidget(m_user, 0, 1);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Password")), this), 1, 0);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPasswordVeltrano"));
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Secure connection")), this), 2, 1);

    QPushButton* login = TranslatedButton("Button8", "Login to Veltrano", this);
    login->setAutoDefault(false);
    connect(login, &QPushButton::clicked, this, &TFormLoginVeltrano::Button8Click);
    // Return in the password field logs in like the button, since no button is a default.
    connect(m_password, &QLineEdit::returnPressed, this, &TFormLoginVeltrano::Button8Click);
    QPushButton* newUser = TranslatedButton("Button42", "New User", this);
    // NewUser may end with the new account logged in; only then does this window close as
    // accepted.
    connect(newUser, &QPushButton::clicked, this, [this] {
        m_page.NewUser();
        if (m_page.LoggedIn())
            accept();
    });
    QPushButton* forgot = TranslatedButton("Button51", "Forgot Password", this);
    connect(forgot, &QPushButton::clicked, this, [this] {
        // The page gets the name as typed, so the reminder is asked for that name.
        m_page.setUserName(m_user->text());
        m_page.ForgotPassword();
    });
    QPushButton* exit = TranslatedButton("BitBtn1", "EXIT", this);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {login, newUser, forgot, exit}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, 3, 0, 1, 2);
}

void TFormLoginVeltrano::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window with no parent is centred over the page's window: its own centre is moved onto that
    // window's centre.
    if (parentWidget() == nullptr && m_page.window())
        move(m_page.window()->geometry().center() - rect().center());
    // The focus goes to the user name when it is empty and to the password otherwise.
    m_user->setText(m_page.userName());
    m_password->clear();
    if (m_user->text().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

void TFormLoginVeltrano::Button8Click()
{
    m_page.setCredentials(m_user->text(), m_password->text());
    m_page.Login();
    // The password is cleared after every attempt, whether or not it succeeded.
    m_password->clear();
    if (m_page.LoggedIn())
        accept();
    else
        m_password->setFocus();
}
