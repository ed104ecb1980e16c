// Saves a picture of the whole screen with the main window as the user first meets it.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" screenshot_main_window out.png
// A second argument "splash" draws the splash instead; "portuguese" the main window in
// Portuguese, with the shipped translation table. Further words: "contacts" fills the data
// directory with 200 generated contacts first, "contact-page" shows the Contact page,
// "backup-page" the Setup tab's "Database backup" page, "folders" the Search page's folder
// tree opened out over contacts filed in a few folders, "dates-page" its "Date, type" tab,
// "between-dates" that tab searching between two dates, "group-view" group view of a small
// group in the "Small" view, "list-view" the "List" view. The last two generate the contacts
// themselves. "setup-page" shows the Setup tab's own page with the intranet server off,
// "server-on" the same page with the server switched on (port 0: any free port).
// "about-page" shows the Setup tab's "About" page with the help window over it.
// "links-page" shows the Links page with the first contact linked to two items
// with pictures; "people-window" also opens the people window beside it; "take-picture" the
// take-picture window as it opens, before the camera starts. "internet-page" logs in to a
// stand-in service started here and shows the Internet page with its groups and the first
// group's contacts; "internet-login" the same page logged out; "new-user" shows the new-user
// window with a name typed in. "print-page" and "slide-show-page" show those pages of the top
// row of tabs. "email-window" opens the e-mail window from the "All" page's "e-mail to
// contacts" (with "contacts": for all of them) and gives it two pictures as attachments.
// "tour-step" shows the groups tour pointing at its "Selected" button;
// "help-wizards" the help window on its page of tours.
#include "ContactGenerator.h"
#include "ContactStore.h"
#include "ContactsVeltrano.h"
#include "FixedClock.h"
#include "FormContactManager.h"
#include "FormPhotosEmail.h"
#include "FormViRiDaDe.h"
#include "LanguageChoice.h"
#include "PeopleLinks.h"
#include "PictureImport.h"
#include "ProgramDirectory.h"
#include "ScriptedPrompter.h"
#include "SplashScreenContacts.h"
#include "StandInService.h"
#include "TourGuide.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include "InternetPage.h"
#include "TextHelpers.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString SmallGroup = QStringLiteral("Book club");

// Every third contact's folder row goes into one of a few folders, and eight contacts with
// pictures join a small group of their own.
void fileIntoFoldersAndGroup(ContactTables& tables)
{
    const QStringList folders{"C:\\Photos\\2004", "C:\\Photos\\2005", "C:\\Photos\\2005\\Holidays",
                              "D:\\Scans\\Family albums", "EMAIL:\\mails"};
    Table& memberships = tables.ClientDataSetNamesGroups;
    QList<qint64> members;
    int filed = 0;
    for (memberships.first(); !memberships.eof(); memberships.next()) {
        if (!memberships.asString("Group").isEmpty() || filed++ % 3 != 0)
            continue;
        memberships.edit();
        memberships.setString("Group", folders[(filed / 3) % folders.size()]);
        memberships.post();
    }
    Table& photos = tables.ClientDataSetPhotos;
    for (photos.first(); !photos.eof() && members.size() < 8; photos.next())
        if (!photos.asString("Thumbnail").isEmpty())
            members << photos.asInteger("Ordem");
    for (const qint64 contact : std::as_const(members))
        saveMembership(memberships, contact, QStringLiteral("GROUP:\\") + SmallGroup);
}

// A plain portrait: a head and shoulders in the colour given.
QString portraitFile(const QString& directory, const QColor& color)
{
    QImage picture(240, 260, QImage::Format_RGB32);
    picture.fill(QColor(230, 236, 240));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(120, 95), 55, 62);
    painter.drawRoundedRect(QRectF(35, 170, 170, 120), 60, 60);
    painter.end();
    const QString path = directory + QLatin1Char('/') + color.name().mid(1) + QStringLiteral(".png");
    picture.save(path);
    return path;
}

// The current contact linked to a few items, each given a picture as "Load image from file"
// does.
void linkWithPictures(ContactsVeltrano& program, const QString& directory)
{
    TFormContactManager& main = program.mainWindow();
    Table& people = program.tables().ClientDataSetPeople;
    const struct {
        const char* name;
        const char* type;
        QColor color;
    } items[] = {{"Friend", "People", QColor(70, 120, 180)},
                 {"Wedding", "Event", QColor(190, 90, 110)},
                 {"Lisbon", "Places", QColor(80, 150, 90)}};
    for (const auto& item : items) {
        main.peopleLinks().LinkContactTo(QString::fromLatin1(item.name),
                                         QString::fromLatin1(item.type), true);
        PictureControl control{QSize(133, 135)};
        people.edit();
        main.pictureImport().LoadPictureIntoField(portraitFile(directory, item.color), people,
                                                  QStringLiteral("Foto"), {}, {}, &control);
        people.post();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QList<QByteArray> words;
    for (int i = 2; i < argc; ++i)
        words << QByteArray(argv[i]);
    const bool splashOnly = words.contains("splash");
    const bool portuguese = words.contains("portuguese");
    QTemporaryDir home;
    qputenv("VELTRANO_HOME", home.path().toUtf8());
    QFile::copy(QStringLiteral(SHIPPED_TRANSLATION_TABLE), home.filePath("inglPort.tra"));
    ContactsVeltrano::ensureDataDirectory();
    const bool filed = words.contains("folders") || words.contains("group-view");
    if (words.contains("contacts") || filed) {
        ContactTables tables(ProgramDirectory::dataDirectory());
        tables.openContactTables();
        GeneratorOptions options;
        options.contacts = 200;
        generateContacts(tables, options);
        if (filed)
            fileIntoFoldersAndGroup(tables);
        tables.closeAll();
    }
    StandInService service;
    if (words.contains("internet-page")) {
        const QString failure = service.start();
        if (!failure.isEmpty()) {
            qWarning().noquote() << failure;
            return 1;
        }
        service.writeSettings(home.path());
        const QString user = QStringLiteral("Ann Lee");
        service.account(user, QStringLiteral("secret"));
        for (const char* folder : {"Pictures", "Documents", "Agenda"})
            service.send({{"do", "folder"}, {"user", user}, {"name", folder}});
        service.group(user, QStringLiteral("Family"));
        service.group(user, QStringLiteral("Work mates"));
        service.group(user, QStringLiteral("Football club"));
        const char* people[][2] = {{"Bea Costa", "bea@mail.example"},
                                   {"Carl Mendes", "carl@mail.example"},
                                   {"Dora Lima", ""}};
        for (const auto& person : people) {
            QJsonArray fields{QJsonArray{"Name", person[0]}};
            service.send({{"do", "contact"}, {"user", user}, {"group", "Family"},
                          {"uid", NewGuidText()},
                          {"display", QString::fromUtf8(person[0]) +
                                          (*person[1] ? QStringLiteral(" <%1>").arg(person[1]) : QString())},
                          {"fields", fields}});
        }
    }
    ScriptedPrompter prompter;
    FixedClock clock;
    ContactsVeltrano program(prompter, clock);
    if (!program.startUp())
        return 1;
    if (!splashOnly) {
        program.splash().close();
        program.showMainWindow();
        if (portuguese)
            program.mainWindow().language().choosePortuguese();
        if (words.contains("contact-page"))
            if (auto* pages = program.mainWindow().findChild<QTabWidget*>("PageControl1"))
                pages->setCurrentIndex(2);
        if (words.contains("backup-page")) {
            auto& main = program.mainWindow();
            main.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(5);
            main.findChild<QTabWidget*>("PageControlHelp")->setCurrentIndex(1);
        }
        if (words.contains("setup-page") || words.contains("server-on")) {
            auto& main = program.mainWindow();
            main.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(5);
            main.findChild<QTabWidget*>("PageControlHelp")->setCurrentIndex(0);
            if (words.contains("server-on")) {
                main.findChild<QLineEdit*>("EditPort")->setText(QStringLiteral("0"));
                main.findChild<QCheckBox*>("CheckBoxEnableServerFunctions")->click();
            }
        }
        if (words.contains("folders")) {
            auto& main = program.mainWindow();
            main.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
            main.findChild<QTabWidget*>("PageControlDirectories")->setCurrentIndex(0);
            main.findChild<QTreeWidget*>("TreeViewDirectories")->expandAll();
        }
        if (words.contains("dates-page") || words.contains("between-dates")) {
            auto& main = program.mainWindow();
            main.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
            main.findChild<QTabWidget*>("PageControlDirectories")->setCurrentIndex(2);
            if (words.contains("between-dates"))
                main.findChild<QGroupBox*>("RadioGroupSearchDates")
                    ->findChildren<QRadioButton*>()
                    .last()
                    ->click();
        }
        if (words.contains("links-page") || words.contains("people-window")) {
            linkWithPictures(program, home.path());
            auto* pages = program.mainWindow().findChild<QTabWidget*>("PageControl1");
            pages->setCurrentWidget(pages->findChild<QWidget*>("TabSheetLinks"));
        }
        if (words.contains("people-window")) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("FormPeople")) {
                    window->show();
                    window->move(500, 380);
                }
        }
        if (words.contains("take-picture")) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("FormTakePicture"))
                    window->show();
        }
        if (words.contains("about-page")) {
            auto& main = program.mainWindow();
            main.findChild<QAction*>("About1")->trigger();
            main.findChild<QAction*>("Main1")->trigger();
        }
        if (words.contains("internet-page")) {
            auto& main = program.mainWindow();
            auto* pages = main.findChild<QTabWidget*>("PageControl1");
            pages->setCurrentWidget(pages->findChild<QWidget*>("TabSheetVeltrano"));
            main.findChild<QLineEdit*>("EditUserVeltrano")->setText(QStringLiteral("Ann Lee"));
            main.findChild<QLineEdit*>("EditPasswordVeltrano")->setText(QStringLiteral("secret"));
            main.findChild<QPushButton*>("ButtonLoginToVeltrano")->click();
            auto* groups = main.findChild<QListWidget*>("ListBoxPhotoAlbumsInVeltrano");
            groups->setCurrentRow(0);
            main.internetPage().OpenOnlineGroup();
        }
        if (words.contains("internet-login")) {
            auto* pages = program.mainWindow().findChild<QTabWidget*>("PageControl1");
            pages->setCurrentWidget(pages->findChild<QWidget*>("TabSheetVeltrano"));
        }
        if (words.contains("new-user")) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("FormNewUser")) {
                    window->show();
                    window->move(300, 150);
                    QTest::keyClicks(window->findChild<QLineEdit*>("Edit1"),
                                     QStringLiteral("maria"));
                }
        }
        for (const char* page : {"print-page", "slide-show-page"}) {
            if (!words.contains(page))
                continue;
            auto* topPages = program.mainWindow().findChild<QTabWidget*>("PageControlTopLeft");
            topPages->setCurrentWidget(topPages->findChild<QWidget*>(
                QLatin1String(page) == QLatin1String("print-page") ? "TabSheetPrint"
                                                                   : "TabSheetSlideShow"));
        }
        if (words.contains("email-window")) {
            auto& main = program.mainWindow();
            auto* topPages = main.findChild<QTabWidget*>("PageControlTopLeft");
            topPages->setCurrentWidget(topPages->findChild<QWidget*>("TabSheetAll"));
            main.findChild<QPushButton*>("BitBtn13")->click();
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* email = qobject_cast<TFormPhotosEmail*>(window)) {
                    for (const char* name : {"Beach.jpg", "Birthday party.png"}) {
                        QImage picture(640, 480, QImage::Format_RGB32);
                        picture.fill(Qt::darkCyan);
                        const QString path = home.filePath(QLatin1String(name));
                        picture.save(path);
                        email->addAttachment(path);
                    }
                    email->setSubject(QStringLiteral("Pictures from the summer"));
                    email->EstimateUpload();
                    email->raise();
                }
        }
        if (words.contains("list-view"))
            program.mainWindow().findChild<QTabWidget*>("PageControlGridsPhotos")->setCurrentIndex(1);
        if (words.contains("tour-step")) {
            // The groups tour at its step pointing at "Selected", the blink on.
            auto& main = program.mainWindow();
            auto* topPages = main.findChild<QTabWidget*>("PageControlTopLeft");
            topPages->setCurrentWidget(topPages->findChild<QWidget*>("TabSheetAlbums"));
            program.tourWindow().guide().StartTour(TourNumber::Groups, 3);
        }
        if (words.contains("help-wizards"))
            program.mainWindow().findChild<QAction*>("N7")->trigger();
        if (words.contains("group-view")) {
            auto& main = program.mainWindow();
            auto* topPages = main.findChild<QTabWidget*>("PageControlTopLeft");
            topPages->setCurrentWidget(topPages->findChild<QWidget*>("TabSheetAlbums"));
            main.findChild<QComboBox*>("ComboBoxAlbums")->setEditText(SmallGroup);
            main.findChild<QTabWidget*>("PageControlGridsPhotos")->setCurrentIndex(4);
        }
    }
    QWidget& shown = splashOnly ? static_cast<QWidget&>(program.splash())
                                : static_cast<QWidget&>(program.mainWindow());
    if (!QTest::qWaitForWindowExposed(&shown))
        return 1;
    QTest::qWait(300); // let the window manager-less server settle the maximised geometry
    return QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))
               ? 0
               : 1;
}
