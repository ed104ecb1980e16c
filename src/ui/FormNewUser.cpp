/*
 * Walks the user through creating a Veltrano account in a single edit, with m_step choosing what
 * it holds. Step 0 takes the user name and asks the service whether it exists. Step 1 takes the
 * password and step 2 its confirmation, which triggers the "Create user" request. updateDisplay
 * derives the title, the echo mode and what is visible from m_step and the typed text, while
 * Edit1Change highlights the price row for the name's length. run stores the client and runs the
 * dialog modally. showEvent and done reset the state, so every opening starts again from the user
 * name.
 */
#include "FormNewUser.h"

#include "ClickableLabel.h"
#include "ProgramState.h"
#include "Prompter.h"
#include "ServiceClient.h"
#include "TextHelpers.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Row 0 is the heading; priceRowFor maps a name length to rows 1 to 9.
const char* const Prices[TFormNewUser::PriceRows][TFormNewUser::PriceColumns] = {
    {"Characters", "Price per month", "Paying one year"},
    {"10+", "FREE", ""},
    {"9", "$1", "$10"},
    {"8", "$2", "$20"},
    {"7", "$5", "$50"},
    {"6", "$10", "$100"},
    {"5", "$20", "$200"},
    {"4", "$50", "$500"},
    {"3", "$100", "$1000"},
    {"1-2", "Reserved", ""},
};

// The background of the price row matching the typed name.
const QColor Highlight(255, 192, 96);

// Row 0 is set in bold and the "FREE" row in red; every cell gets the given background and an 8 pt
// font.
void paintCell(QLabel* cell, const QColor& background, int row)
{
    // The cells keep their size; the text is made to fit them.
    QString style = QStringLiteral("background-color: %1; font-size: 8pt;").arg(background.name());
    if (row == 0)
        style += QStringLiteral(" font-weight: bold;");
    if (row == 1)
        style += QStringLiteral(" color: red;");
    cell->setStyleSheet(style);
}

} // namespace

TFormNewUser::TFormNewUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewUser"));
    setWindowTitle(TranslateText(QStringLiteral("Veltrano New User")));
    setModal(true);
    auto* column = new QVBoxLayout(this);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelNewUser"));
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(
        QStringLiteral("#PanelNewUser { background-color: #4060a0; } "
                       "#PanelNewUser QLabel { color: white; font-weight: bold; }"));
    auto* entry = new QGridLayout(panel);
    m_title = new QLabel(panel);
    m_title->setObjectName(QStringLiteral("LabelTitle"));
    entry->addWidget(m_title, 0, 0, 1, 3);
    m_edit = new QLineEdit(panel);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    entry->addWidget(m_edit, 1, 0);
    QPushButton* enter = TranslatedButton("ButtonEnterEmNewUser", "Enter", panel);
    QPushButton* cancel = TranslatedButton("Button2", "Cancel", panel);
    for (QPushButton* button : {enter, cancel})
        button->setAutoDefault(false);
    entry->addWidget(enter, 1, 1);
    entry->addWidget(cancel, 1, 2);
    entry->setColumnStretch(0, 1);
    connect(enter, &QPushButton::clicked, this, &TFormNewUser::ButtonEnterEmNewUserClick);
    connect(m_edit, &QLineEdit::returnPressed, this, &TFormNewUser::ButtonEnterEmNewUserClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textChanged, this, &TFormNewUser::Edit1Change);
    column->addWidget(panel);

    m_inputHint =
        new QLabel(TranslateText(QStringLiteral("Input the data and then press Enter.")), this);
    m_inputHint->setObjectName(QStringLiteral("LabelInputData"));
    column->addWidget(m_inputHint);

    m_new1 = new QLabel(TranslateText(QStringLiteral("Type the username that you wish to have. ")),
                        this);
    m_new1->setObjectName(QStringLiteral("LabelNew1"));
    column->addWidget(m_new1);
    for (int i = 0; i < 3; ++i) {
        m_sites[i] = new QLabel(this);
        m_sites[i]->setObjectName(QStringLiteral("LabelSite") + QString::number(i + 1));
        column->addWidget(m_sites[i]);
    }

    m_prices = new QWidget(this);
    m_prices->setObjectName(QStringLiteral("PanelPrecos"));
    // Each cell is 100 by 20 pixels, so 3 columns and 10 rows give 300 by 200. Cells are 17 high,
    // which leaves 3 pixels between rows.
    m_prices->setFixedSize(PriceColumns * 100, PriceRows * 20);
    for (int row = 0; row < PriceRows; ++row) {
        for (int col = 0; col < PriceColumns; ++col) {
            QLabel* cell = m_cells[row][col] =
                new QLabel(TranslateText(QString::fromUtf8(Prices[row][col])), m_prices);
            cell->setGeometry(col * 100, row * 20, 100, 17);
            cell->setAlignment(Qt::AlignCenter);
            paintCell(cell, row == 0 ? QColor(Qt::lightGray) : QColor(Qt::white), row);
        }
    }
    column->addWidget(m_prices, 0, Qt::AlignHCenter);

    auto* storage =
        new QLabel(TranslateText(QStringLiteral("10 Mbytes storage included for free.")), this);
    storage->setObjectName(QStringLiteral("LabelNew2"));
    column->addWidget(storage);
    auto* more = new ClickableLabel(
        TranslateText(QString::fromUtf8("Have 100 Mbytes for only €1 a month!")), this);
    more->setObjectName(QStringLiteral("LabelNew3"));
    more->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    more->setCursor(Qt::PointingHandCursor);
    // The storage price page is only opened once run has given a client, in English or Portuguese
    // depending on the interface language.
    connect(more, &ClickableLabel::clicked, this, [this] {
        if (!m_client)
            return;
        QDesktopServices::openUrl(m_client->settings().webSiteUrl(
            InterfaceIsEnglish() ? QStringLiteral("storagepricestable.html")
                                 : QStringLiteral("tabeladeprecosarmazenagem.html")));
    });
    column->addWidget(more);
    // The first display is for step 0, before any client is known.
    updateDisplay();
}

// A length of 3 gives row 8 ("3", $100) and 9 gives row 2. A length of 1 counts as 2 and gives row
// 9 ("1-2"). Lengths of 10 or more give row 1 (FREE), and zero or less gives row 0.
int TFormNewUser::priceRowFor(int length)
{
    if (length == 1)
        length = 2; // one character costs what two do
    if (length > 0 && length < 10)
        return 11 - length;
    return length >= 10 ? 1 : 0;
}

bool TFormNewUser::run(ServiceClient& client, QString& userName, QString& password)
{
    // The client is kept after run returns; later displays take the domain from it.
    m_client = &client;
    // The result of exec is not used; m_created decides the answer.
    exec();
    if (!m_created) {
        // The password is wiped from the window whichever way the dialog ends.
        m_password.clear();
        return false;
    }
    userName = m_name;
    password = m_password;
    m_password.clear();
    return true;
}

void TFormNewUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reset on every show, so only an account created during this showing counts.
    m_created = false;
    updateDisplay();
    m_edit->setFocus();
    ProgramState::LastAction = QStringLiteral("Form New User");
    emit opened();
}

// Both accept and reject come here. The edit is emptied and the step returns to 0, so the next
// showing starts from the user name.
void TFormNewUser::done(int result)
{
    ProgramState::LastAction.clear();
    m_edit->clear();
    m_step = 0;
    updateDisplay();
    QDialog::done(result);
}

void TFormNewUser::Edit1Change()
{
    // Only the user name is priced; during the password steps no row is highlighted.
    const int row = m_step == 0 ? priceRowFor(int(m_edit->text().trimmed().size())) : 0;
    for (int r = 0; r < PriceRows; ++r) {
        for (QLabel* cell : m_cells[r])
            paintCell(cell, r != 0 && r == row ? Highlight : QColor(Qt::white), r);
    }
    updateDisplay();
}

void TFormNewUser::updateDisplay()
{
    m_edit->setEchoMode(m_step == 0 ? QLineEdit::Normal : QLineEdit::Password);
    // Indexed by m_step, which only takes the values 0, 1 and 2.
    const char* titles[] = {"New Veltrano (username)", "Password", "Confirm Password"};
    m_title->setText(TranslateText(QString::fromLatin1(titles[m_step])));
    m_prices->setVisible(m_step == 0);
    m_inputHint->setVisible(m_step != 0);
    const QString typed = m_edit->text();
    // More than two characters swap the hint about the user name for the three addresses the name
    // would get.
    const bool longEnough = typed.size() > 2;
    m_new1->setVisible(m_step == 0 && !longEnough);
    const bool sitesShown = m_step == 0 && longEnough;
    // Written afresh in the language in force whenever they show.
    for (QLabel* site : m_sites) {
        site->setVisible(sitesShown);
        site->clear();
    }
    if (!sitesShown)
        return;
    // Before run gives a client, a default ServiceSettings supplies the domain.
    const QString domain = m_client ? m_client->settings().domain : ServiceSettings().domain;
    const QString account = SimplifyName(typed);
    m_sites[0]->setText(TranslateText(QStringLiteral("Your E-mail will be: ")) + account +
                        QLatin1Char('@') + domain);
    m_sites[1]->setText(TranslateText(QStringLiteral("Your Homepage will be: ")) + account +
                        QLatin1Char('.') + domain);
    m_sites[2]->setText(TranslateText(QStringLiteral("Your FTP drive will be: ftp://")) + account +
                        QLatin1Char('@') + domain);
}

// Without a prompter the messages are not shown.
void TFormNewUser::message(const QString& text)
{
    if (m_prompter)
        m_prompter->confirmation(text);
}

void TFormNewUser::ButtonEnterEmNewUserClick()
{
    // The trimmed text is written back into the edit, so the user sees what is checked.
    const QString text = m_edit->text().trimmed();
    m_edit->setText(text);
    if (text.isEmpty()) {
        message(TranslateText(QStringLiteral("No empty strings allowed.")));
    } else if (m_step == 0) {
        // Three characters is the shortest name priced in the table; one or two are reserved.
        if (text.size() <= 2) {
            message(QStringLiteral("Username must have at least 3 characters."));
        } else if (m_client) {
            ServiceFields fields;
            fields[0] = QStringLiteral("Exists Veltrano");
            fields[4] = text;
            const ServiceAnswer answer = m_client->ServiceRequest(fields);
            // The "ALREADY TAKEN." test ignores case. An answer that is not ok changes nothing and
            // says nothing, so the user stays on the user name.
            if (answer.ok && answer.text.toUpper().contains(QLatin1String("ALREADY TAKEN."))) {
                message(QStringLiteral("That name is already taken. Choose another."));
            } else if (answer.ok) {
                m_name = text;
                m_edit->clear();
                m_step = 1;
            }
        }
    } else if (m_step == 1) {
        // The password is kept, and the edit empties for its confirmation.
        m_password = text;
        m_edit->clear();
        m_step = 2;
    } else if (text != m_password) {
        message(QStringLiteral("Passwords do not match. Please, try again."));
        m_edit->clear();
        m_step = 1;
    } else if (m_client) {
        ServiceFields fields;
        fields[0] = QStringLiteral("Create user");
        fields[1] = m_name;
        fields[2] = m_password;
        fields[6] = QStringLiteral("DO NOT CREATE RANDOM");
        fields[7] = QStringLiteral("DO NOT GENERATE MENU");
        const ServiceAnswer answer = m_client->ServiceRequest(fields);
        // "FAILED" is matched case-sensitively. An answer that is not ok leaves the window on the
        // confirmation step with no message.
        if (answer.ok && answer.text.contains(QLatin1String("FAILED"))) {
            message(QStringLiteral("Problems creating new user.  Please, try again."));
        } else if (answer.ok) {
            message(TranslateText(
                m_name.size() > 9 ? QStringLiteral("Success!  Welcome to the Veltrano community.")
                                  : QStringLiteral("Success!  Payment will be asked for later.")));
            m_created = true;
            accept();
            // The early return skips the display update, because done has already reset the
            // window.
            return;
        }
    }
    // Every other path redraws the window for the step now current and puts the cursor back in the
    // edit.
    updateDisplay();
    m_edit->setFocus();
}
