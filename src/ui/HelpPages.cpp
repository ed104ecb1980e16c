/*
 * Fills the Setup tab's Help and About pages with widgets in a single column. Each builder
 * installs its own QVBoxLayout on the given widget, so it is meant to run once per page. Captions
 * pass through TranslateText before they are shown, and the clickable parts either open a web page
 * or start a message to the developers.
 */
#include "HelpPages.h"

#include "CentredText.h"
#include "ClickableLabel.h"
#include "DeveloperMail.h"
#include "ProgramAddresses.h"
#include "SplashPicture.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Turns a UTF-8 literal into a QString and hands it to TranslateText, so each caption below
// appears in the interface language.
QString translated(const char* text)
{
    return TranslateText(QString::fromUtf8(text));
}

// The "About" page's labels that write to the developers.
ClickableLabel* aboutMailLabel(const char* objectName, const QString& caption, QWidget* parent)
{
    // Both About labels pass the same two fixed strings to DeveloperMailLabel; only the object
    // name and the caption differ.
    return DeveloperMailLabel(objectName, caption, QStringLiteral("About Veltrano Contact Manager"),
                              QStringLiteral("Veltrano Contact Master"), parent);
}

} // namespace

void BuildSetupHelpPage(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    QPushButton* clubs =
        TranslatedButton("Button4", "You can pay us a visit at one of our clubs!", page);
    // The address is rebuilt on each click from ProgramAddresses::ServiceWebHost, so it follows
    // the host as it stands at click time; if no browser opens, this is only logged and the user
    // sees no message.
    QObject::connect(clubs, &QPushButton::clicked, page, [] {
        const QUrl address(QStringLiteral("http://") + ProgramAddresses::ServiceWebHost() +
                           QStringLiteral("/clubs.html"));
        if (!QDesktopServices::openUrl(address))
            qCWarning(lcUi) << "No browser opened" << address;
    });
    column->addWidget(clubs, 0, Qt::AlignHCenter);

    // Two empty lines before the first line and between paragraphs, one between lines.
    const QList<QStringList> paragraphs{
        {translated("HELLO!  THIS PROGRAM IS VERY SIMPLE TO USE!")},
        {translated("First you can import the contacts that are present "),
         translated("in your computer.  You can go to the \"Import\" tab "),
         translated("and select \"Contacts from file\".")},
        {translated("All the contacts in Outlook can be imported to this"),
         translated("database or only the e-mail  addresses. ")},
        {translated("You can specify who are those contacts, where they were "),
         translated("taken, or even at what event you got them.   You can create "),
         translated("a database of people,  places or events, and associate them "),
         translated("with the appropriate contacts.  To do this go to the \"Links\" tab.")},
        {translated("Finally, you can place your contacts securely on the Web"),
         translated("so that you can access them (at ") + ProgramAddresses::ServiceWebHost() +
             translated(") or "),
         translated("synchonize with them (SyncML) using your mobile phone.")}};
    // Worked example: a one-line paragraph adds "", "", line, "" and the trailing empty string is
    // dropped, leaving "", "", line; a three-line paragraph gives "", "", a, "", b, "", c.
    QStringList lines;
    for (const QStringList& paragraph : paragraphs) {
        lines << QString() << QString();
        for (const QString& line : paragraph)
            lines << line << QString();
        // Drops the empty string added after the paragraph's last line, so paragraphs are
        // separated only by the next paragraph's two leading empty lines.
        lines.removeLast();
    }
    // Stretch factor 1 gives the text all the spare height and leaves the button above it at its
    // natural size.
    column->addWidget(CentredText("RichEditHelp", lines, page), 1);
}

void BuildAboutPage(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->addWidget(
        CentredText("RichEditAbout",
                    {translated("Veltrano Contact Manager"), QString(),
                     translated("Written by the Veltrano developers, in C++ with Qt, for Linux."),
                     translated("For everyone who keeps the people they meet close at hand.")},
                    page),
        1);
    auto* picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("ImageAbout"));
    // Fits the picture inside 200 by 165 without distorting it; for example, a 400 by 200 source
    // becomes 200 by 100.
    picture->setPixmap(SplashPicture().scaled(200, 165, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addWidget(aboutMailLabel("Label15",
                                translated("NOTE: this program was developed in five weeks.  "
                                           "Critics are wellcome."),
                                page));
    // The caption names the address that ProgramAddresses holds.
    column->addWidget(aboutMailLabel(
        "Label8", translated("Write to the developers: developers@veltrano.example"), page));
}
