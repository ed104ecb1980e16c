#include "FormContactManagerhelp.h"

#include "ClickableLabel.h"
#include "DeveloperMail.h"
#include "TranslateText.h"

#include <QApplication>
#include <QPalette>
#include <QTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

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

// The lines read as one paragraph each, an empty line between them, all centred.
QTextEdit* introduction(QWidget* parent)
{
    auto* text = new QTextEdit(parent);
    text->setObjectName(QStringLiteral("RichEditIntroduction"));
    text->setReadOnly(true);
    QStringList lines;
    for (const char* line : IntroductionLines)
        lines << TranslateText(QString::fromUtf8(line));
    text->setPlainText(lines.join(QStringLiteral("\n\n")));
    QTextCursor all(text->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    return text;
}

} // namespace

TFormContactManagerhelp::TFormContactManagerhelp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormContactManagerhelp"));
    setWindowTitle(TranslateText(QStringLiteral("Contact Manager Help")));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFixedSize(560, 420);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControlHelpAndWizards"));
    auto* introductionPage = new QWidget(m_pages);
    introductionPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* column = new QVBoxLayout(introductionPage);
    column->addWidget(introduction(introductionPage), 1);
    // The caption names the address that ProgramAddresses holds.
    auto* write = new ClickableLabel(
        TranslateText(QStringLiteral("Tell us what you think: developers@veltrano.example")),
        introductionPage);
    write->setObjectName(QStringLiteral("LabelEmailDeveloper"));
    write->setCursor(Qt::PointingHandCursor);
    write->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    connect(write, &ClickableLabel::clicked, this, [] {
        ComposeMessageToDevelopers(QStringLiteral("About Veltrano Photo Manager"),
                                   QStringLiteral("Veltrano Photo Master"));
    });
    column->addWidget(write, 0, Qt::AlignHCenter);
    m_pages->addTab(introductionPage, TranslateText(QStringLiteral("      Introduction     ")));
    // The guided tours put one button each on this page.
    auto* wizards = new QWidget(m_pages);
    wizards->setObjectName(QStringLiteral("TabSheetBasicWizards"));
    m_pages->addTab(wizards, TranslateText(QStringLiteral("     Wizards    ")));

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

void TFormContactManagerhelp::showEvent(QShowEvent* event)
{
    // Over the middle of the window the user was in, or of the screen.
    const QWidget* owner = QApplication::activeWindow();
    const QRect area = owner && owner != this ? owner->frameGeometry()
                                              : QGuiApplication::primaryScreen()->availableGeometry();
    move(area.center() - rect().center());
    QDialog::showEvent(event);
}
