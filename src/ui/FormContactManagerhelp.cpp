/*
 * A help dialog with two tabs: a translated introduction with a mail label, and a page that holds
 * one button per guided tour. setTourTitles rebuilds that page from a list of titles. Clicking a
 * tour button hides the dialog and emits tourWanted with the button's position. showPage selects a
 * tab and brings the dialog forward, and each showing centres it over the active window or the
 * primary screen.
 */
#include "FormContactManagerhelp.h"

#include "CentredText.h"
#include "ClickableLabel.h"
#include "DeveloperMail.h"
#include "TranslateText.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// English source lines; introductionLines passes each one through TranslateText before display.
const char* const IntroductionLines[] = {
    "Veltrano Contact Manager is a program to organize your contacts.",
    "It creates a database with contacts that you can import from files, ",
    "from outlook or even from your mobile phone via SyncML.  ",
    "You can  place your contacts on an internet server so ",
    "they will be safe and accessible wherever you are.",
    "The available wizards show you the potential of this program as well as",
    "showing you how certain actions are performed.  This has been proven ",
    "to be more effective and easy than traditional help systems.",
    "We hope you enjoy working with Veltrano Contact Manager and look ",
    "forward to your input on how to enhance the program to suit your needs."};

// The lines, translated, with an empty line between them.
QStringList introductionLines()
{
    // For lines A, B, C the loop builds A, "", B, "", C, "", and removeLast drops the trailing
    // blank. The array is never empty, so there is always a last entry to remove.
    QStringList lines;
    for (const char* line : IntroductionLines)
        lines << TranslateText(QString::fromUtf8(line)) << QString();
    lines.removeLast();
    return lines;
}

} // namespace

TFormContactManagerhelp::TFormContactManagerhelp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormContactManagerhelp"));
    setWindowTitle(TranslateText(QStringLiteral("Contact Manager Help")));
    // autoFillBackground makes the dialog actually paint this white Window colour.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFixedSize(560, 600); // room for a button per tour

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControlHelpAndWizards"));
    auto* introductionPage = new QWidget(m_pages);
    introductionPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* column = new QVBoxLayout(introductionPage);
    // Stretch factor 1 gives the text all the spare height, which keeps the mail label at its
    // natural height below it.
    column->addWidget(CentredText("RichEditIntroduction", introductionLines(), introductionPage), 1);
    // The caption names the address that ProgramAddresses holds.
    column->addWidget(DeveloperMailLabel(
        "LabelEmailDeveloper",
        TranslateText(QStringLiteral("Tell us what you think: developers@veltrano.example")),
        QStringLiteral("About Veltrano Photo Manager"), QStringLiteral("Veltrano Photo Master"),
        introductionPage));
    // showPage uses its Page value directly as a tab index, so the order of these addTab calls
    // decides which value opens which tab.
    m_pages->addTab(introductionPage, TranslateText(QStringLiteral("      Introduction     ")));
    // The guided tours put one button each on this page.
    m_wizards = new QWidget(m_pages);
    m_wizards->setObjectName(QStringLiteral("TabSheetBasicWizards"));
    m_pages->addTab(m_wizards, TranslateText(QStringLiteral("     Wizards    ")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

void TFormContactManagerhelp::showPage(Page page)
{
    m_pages->setCurrentIndex(page);
    show();
    raise();
    activateWindow();
}

void TFormContactManagerhelp::setTourTitles(const QStringList& titles)
{
    // The old buttons and the old layout are deleted first. A widget holds only one layout, so a
    // new QVBoxLayout on m_wizards would not be installed while the old one remained.
    qDeleteAll(m_wizards->findChildren<QPushButton*>());
    delete m_wizards->layout();
    // 20 pixels from the page's edges, 30 high, 43 apart.
    auto* column = new QVBoxLayout(m_wizards);
    column->setContentsMargins(20, 20, 20, 0);
    column->setSpacing(13);
    // A title's position becomes the button's name and signal value. For example, the third title
    // gives ButtonWizard2, which emits tourWanted(2).
    for (int tour = 0; tour < titles.size(); ++tour) {
        auto* button = new QPushButton(TranslateText(titles[tour]), m_wizards);
        button->setObjectName(QStringLiteral("ButtonWizard%1").arg(tour));
        QFont font = button->font();
        font.setPointSize(10);
        button->setFont(font);
        button->setFixedHeight(30);
        // The dialog hides before emitting, so the tour starts with the help out of the way.
        connect(button, &QPushButton::clicked, this, [this, tour] {
            hide();
            emit tourWanted(tour);
        });
        column->addWidget(button);
    }
    // The stretch keeps the buttons packed at the top of the page.
    column->addStretch(1);
}

void TFormContactManagerhelp::showEvent(QShowEvent* event)
{
    // Over the middle of the window the user was in, or of the screen.
    const QWidget* owner = QApplication::activeWindow();
    // When there is no active window, or the active window is this dialog, the primary screen's
    // available area is used instead.
    const QRect area = owner && owner != this ? owner->frameGeometry()
                                              : QGuiApplication::primaryScreen()->availableGeometry();
    // For example, an area centred at (960,540) and a 560 by 600 dialog, whose rect centre is
    // (279,299), give a top-left corner of (681,241).
    move(area.center() - rect().center());
    QDialog::showEvent(event);
}
