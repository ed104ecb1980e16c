/*
 * Runs the program from start-up to its end and owns every top-level window it creates. The
 * constructor resets the shared ProgramState flags and the interface language. startUp then builds
 * and wires the windows behind the splash, checks for an unfinished previous start, opens the
 * tables (offering a restore from the program's own backup when one fails) and loads the settings.
 * main then calls waitForSplash, showMainWindow and exec in that order. A marker directory in the
 * program directory spans each start: startUp creates it, and showMainWindow or endProcess removes
 * it, so finding it means the last start never got that far.
 */
#include "ContactsVeltrano.h"
#include "QtLanguage.h"

#include "Clock.h"
#include "CopyFiles.h"
#include "DamagedDataRestore.h"
#include "DatabaseBackup.h"
#include "FormContactManager.h"
#include "FormImportExportFromExcel.h"
#include "FormLoginVeltrano.h"
#include "FormNewUser.h"
#include "FormPhotosEmail.h"
#include "FormInputText.h"
#include "FormPeople.h"
#include "FormContactManagerhelp.h"
#include "FormProgression.h"
#include "FormSlideShow.h"
#include "FormSyncML.h"
#include "FormSyncMLsettings.h"
#include "FormTakePicture.h"
#include "FormViRiDaDe.h"
#include "FreedMemory.h"
#include "FormTranslate.h"
#include "IntranetServerPanel.h"
#include "InternetPage.h"
#include "GuardedApplication.h"
#include "HelpKeyFilter.h"
#include "LanguageChoice.h"
#include "LinksPage.h"
#include "ProgramCopy.h"
#include "ProgramDirectory.h"
#include "ProgramState.h"
#include "Prompter.h"
#include "SplashScreenContacts.h"
#include "TableFileCheck.h"
#include "TextHelpers.h"
#include "TourGuide.h"
#include "TranslateText.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScreen>

// The category by which the start-up timings and recovery messages can be filtered.
Q_LOGGING_CATEGORY(lcStartup, "veltrano.startup")

namespace {

// Both recovery paths restore from the program's default backup directory, which
// DirectoryBackup::BackUp fills besides the user's chosen backup directory.
DamagedDataRestore restoreFromOwnBackup()
{
    return DamagedDataRestore(ProgramDirectory::dataDirectory(),
                              ProgramDirectory::defaultBackupDirectory());
}

// The marker is an empty directory; rmdir fails quietly when it is already gone, so repeated calls
// are harmless.
void removeCrashMarker()
{
    QDir(ProgramDirectory::path()).rmdir(ProgramDirectory::StartingUpName);
}

} // namespace

// m_backup and m_programCopy are given m_tables here, which works only because m_tables is
// declared before them in the class and is therefore constructed first.
ContactsVeltrano::ContactsVeltrano(Prompter& prompter, const Clock& clock)
    : m_prompter(prompter), m_clock(clock), m_tables(ProgramDirectory::dataDirectory()),
      m_backup(std::make_unique<DatabaseBackup>(m_tables, clock, prompter)),
      m_programCopy(std::make_unique<ProgramCopy>(m_tables, prompter,
                                                  QCoreApplication::applicationFilePath()))
{
    // Stays true until startUp has loaded the settings; DirectoryBackup reads it to know the
    // tables are not open yet.
    ProgramState::StartupInProgress = true;
    ProgramState::ClosingInProgress = false;
    // Every run starts in English; the saved language switches later in the start-up.
    SetInterfaceIsEnglish(true);
    SetCurrentLanguageName(QStringLiteral("English"));
    QtLanguage::follow(true);
    LoadTranslationTable();
    // The destructor sets this back to null, so the application never reports through a prompter
    // that no longer exists.
    GuardedApplication::setPrompter(&prompter);
}

ContactsVeltrano::~ContactsVeltrano()
{
    // endProcess sets m_ended on its first run, so calling it again does nothing.
    endProcess();
    GuardedApplication::setPrompter(nullptr);
}

void ContactsVeltrano::ensureDataDirectory()
{
    // mkpath creates any missing parents and succeeds when the directory exists; main calls this
    // before constructing the program, whose tables are given this directory.
    QDir().mkpath(ProgramDirectory::dataDirectory());
    // A restore cut short while it put the backup's files in place is finished first.
    FinishInterruptedCopy(ProgramDirectory::dataDirectory());
}

template <class Window> Window* ContactsVeltrano::create()
{
    // m_windows owns the window; endProcess pops from the back, so windows are destroyed in the
    // reverse of their creation order.
    auto* window = new Window;
    m_windows.emplace_back(window);
    return window;
}

void ContactsVeltrano::createWindows()
{
    // Created first so that it is first in m_windows and therefore the last window destroyed.
    m_main = new TFormContactManager(m_tables, m_snapshots, m_clock);
    m_windows.emplace_back(m_main);
    // A restore and an import both end with the indexes rebuilt from the tables.
    const auto rebuildIndexes = [this] { m_main->lifecycle().RebuildIndexes(); };
    m_backup->RebuildIndexes = rebuildIndexes;
    m_main->setDatabaseBackup(m_backup.get());
    m_main->setProgramCopy(m_programCopy.get());
    m_main->setPrompter(&m_prompter);
    // The seams are handed to LoadSettings in startUp; startUp also calls ReapplyFilter directly
    // once StartupInProgress is false.
    m_seams.ReapplyFilter = [this] { m_main->lifecycle().ReapplyFilter(); };
    m_seams.ApplyServerSettings = [this](const VeltranoSettings&) {
        m_main->intranetServerPanel().restoreSettings();
    };
    m_splash =
        new TsplashScreenContacts(ProgramDirectory::filePath(ProgramDirectory::SettingsFileName));
    m_windows.emplace_back(m_splash);
    auto* login = new TFormLoginVeltrano(m_main->internetPage());
    m_windows.emplace_back(login);
    m_main->internetPage().setLoginWindow(login);
    // One progress window is shared by the backup, the program copy and the internet page;
    // recoverFromCrashedStart passes m_backup->progress to the restore, so this must be set before
    // startUp calls it.
    auto* progression = create<TformProgression>();
    m_backup->progress = progression;
    m_programCopy->progress = progression;
    m_main->internetPage().progress = progression;
    auto* help = create<TFormContactManagerhelp>();
    m_help = help;
    connect(m_main, &TFormContactManager::helpWindowWanted, help,
            [help] { help->showPage(TFormContactManagerhelp::Introduction); });
    connect(m_main, &TFormContactManager::tourButtonsWanted, help,
            [help] { help->showPage(TFormContactManagerhelp::Wizards); });
    createTourWindow(help);
    auto* importWindow = new TFormImportExportFromExcel(m_tables, m_prompter);
    m_windows.emplace_back(importWindow);
    connect(importWindow, &TFormImportExportFromExcel::indexesRebuildWanted, m_main,
            rebuildIndexes);
    m_main->setImportWindow(importWindow);
    auto* syncML = new TFormSyncML(m_tables, m_main->lifecycle(), m_main->settings(), m_clock);
    m_windows.emplace_back(syncML);
    syncML->setPrompter(&m_prompter);
    InternetPage& internet = m_main->internetPage();
    // The service settings are copied once here, so the SyncML window keeps these values even if
    // the client's settings change later.
    const ServiceSettings service = internet.client().settings();
    syncML->setCaFile(service.caFile);
    syncML->serviceBaseUrl = service.baseUrl().toString();
    // The lambdas capture the main window's internet page by reference, so they stay valid only
    // while the main window lives; a failed login yields no account.
    syncML->ensureServiceLogin = [&internet]() -> std::optional<TFormSyncML::ServiceAccount> {
        if (!internet.EnsureServiceLogin())
            return std::nullopt;
        return TFormSyncML::ServiceAccount{internet.userName(), internet.password()};
    };
    syncML->onlineGroupNames = [&internet] {
        internet.RefreshOnlineLists();
        return internet.onlineGroupNames();
    };
    connect(&internet, &InternetPage::syncMLWindowWanted, syncML, &TFormSyncML::showWindow);
    // The state file reaches the disk as the program ends.
    connect(m_main, &TFormContactManager::formClosed, syncML, &TFormSyncML::SaveSyncState);
    auto* input = create<TFormInputText>();
    m_main->internetPage().inputText = [input](const QString& title, QString& text) {
        return input->InputText(title, text);
    };
    auto* phoneSettings = create<TFormSyncMLsettings>();
    phoneSettings->setServerAddress(syncML->serviceBaseUrl);
    phoneSettings->setPrompter(&m_prompter);
    connect(syncML, &TFormSyncML::phoneSettingsWanted, phoneSettings, &TFormSyncMLsettings::showFor);

    // A click on the picture closes the splash only while the main window's splash controls are
    // hidden.
    m_splash->setPictureCloses([this] { return !m_main->splashControlsVisible(); });
    connect(m_splash, &TsplashScreenContacts::portugueseChosen, m_main,
            [this] { m_main->language().choosePortuguese(); });
    connect(m_splash, &TsplashScreenContacts::closed, this,
            [this] { m_main->setSplashControlsVisible(true); });
    connect(m_main, &TFormContactManager::splashReshowRequested, this,
            &ContactsVeltrano::reshowSplash);
    // The application does not quit when its last window closes, so closing the main window is
    // what ends the event loop; the help-key filter is removed first.
    connect(m_main, &TFormContactManager::formClosed, this, [this] {
        qApp->removeEventFilter(m_helpKeys);
        QCoreApplication::quit();
    });
}

// The guided tours point at the main window's controls; the window is the main window's own.
void ContactsVeltrano::createTourWindow(TFormContactManagerhelp* help)
{
    // Parented to the main window rather than kept in m_windows, so languageWindows does not
    // include it in the walk.
    m_tours = new TFormViRiDaDe(m_main);
    TourGuide& guide = m_tours->guide();
    guide.setPrompter(&m_prompter);
    // Any maximised views are restored before a tour starts.
    guide.beforeStart = [this] {
        if (m_main->viewsMaximized())
            m_main->toggleViewsMaximized();
    };
    connect(&guide, &TourGuide::toursBuilt, m_main, &TFormContactManager::setTourTitles);
    connect(&guide, &TourGuide::toursBuilt, help, &TFormContactManagerhelp::setTourTitles);
    // One starter serves both the main window's and the help window's tour requests.
    const auto start = [&guide](int tour) { guide.StartTour(tour); };
    connect(m_main, &TFormContactManager::tourWanted, &guide, start);
    connect(help, &TFormContactManagerhelp::tourWanted, &guide, start);
    m_seams.BuildTours = [&guide] { guide.BuildTours(); };
}

// The people window opens the people tables after it; the Links page shows its item's picture.
void ContactsVeltrano::createPeopleWindow()
{
    // Created only after the contact tables are open; the people tables open after it, through
    // openTables(true).
    auto* people = m_people = new TFormPeople(
        m_tables, m_main->peopleLinks(), m_main->pictureImport(), m_main->lastPictureDirectory());
    m_windows.emplace_back(people);
    people->setPrompter(&m_prompter);
    // Asks the main window each time it is called, so a later change of address book is seen.
    people->addressBookFile = [this] { return m_main->addressBookFile(); };
    connect(m_main, &TFormContactManager::peopleWindowWanted, people, [people] {
        people->show();
        people->raise();
        people->activateWindow();
    });
    connect(people, &TFormPeople::itemPictureChanged, &m_main->linksPage(),
            &LinksPage::showItemPicture);
}

bool ContactsVeltrano::startUp()
{
    // Times three phases for the start-up log line: window creation with crash recovery, the
    // contact tables, then the settings.
    QElapsedTimer started;
    started.start();
    QDir::setCurrent(ProgramDirectory::path());
    createWindows();
    m_splash->show();
    m_splash->repaint();
    m_splash->setProgress(2);

    // Runs before the first openTables, so any restored files are the ones that get opened.
    recoverFromCrashedStart();
    const qint64 windowsMs = started.elapsed();
    // On false the user has already been told; main returns 1, and the destructor's endProcess
    // still removes the crash marker.
    if (!openTables(false))
        return false;
    const qint64 tablesMs = started.elapsed() - windowsMs;
    QApplication::setApplicationName(QStringLiteral("Veltrano Contact Manager"));

    createPeopleWindow();
    // The contact tables are already active, so this second call opens only the people tables.
    if (!openTables(true))
        return false;
    m_splash->setProgress(4);
    m_main->setSlideShowWindow(create<TFormSlideShow>());
    m_splash->setProgress(8);
    auto* takePicture = create<TFormTakePicture>();
    takePicture->setPrompter(&m_prompter);
    m_main->setTakePictureWindow(takePicture);
    // The people window's "Take a picture" names the file the camera's still is to be left in.
    m_people->setCamera([takePicture](const QString& targetFile) {
        takePicture->setTargetFile(targetFile);
        takePicture->exec();
    });
    m_splash->setProgress(12);
    create<TFormTranslate>();
    m_splash->setProgress(16);
    auto* email = new TFormPhotosEmail(m_tables);
    m_windows.emplace_back(email);
    m_main->setEmailWindow(email);
    m_splash->setProgress(20);
    auto* newUser = create<TFormNewUser>();
    newUser->setPrompter(&m_prompter);
    m_main->internetPage().setNewUserWindow(newUser);
    // Opening the new-user window closes the tour window if it is showing.
    connect(newUser, &TFormNewUser::opened, m_tours, [this] {
        if (m_tours->isVisible())
            m_tours->close();
    });
    m_splash->setProgress(24);
    // Called after every window has been created, so the walk covers all of them.
    languageWindows();

    const qint64 settingsStart = started.elapsed();
    m_main->LoadSettings(m_seams);
    const qint64 settingsMs = started.elapsed() - settingsStart;
    // Only raises the value: a progress of 60 jumps to 95, while 97 stays at 97.
    m_splash->setProgress(std::max(m_splash->progress(), 95));
    // Cleared before the filter is reapplied, so from here on the tables count as open.
    ProgramState::StartupInProgress = false;
    if (m_seams.ReapplyFilter)
        m_seams.ReapplyFilter();
    returnFreedMemory();
    qCInfo(lcStartup, "Started in %lld ms: windows %lld ms, contact tables %lld ms, indexes and "
                      "settings %lld ms",
           started.elapsed(), windowsMs, tablesMs, settingsMs);
    m_splash->setProgress(100);
    m_splash->PrepareSplash(false);
    // Installed last, with this object as its parent; endProcess and the formClosed handler remove
    // it again.
    m_helpKeys = new HelpKeyFilter(m_help, this);
    qApp->installEventFilter(m_helpKeys);
    return true;
}

// The windows a language switch walks after the main window: first in the order the switch
// has always used, then every other window, so that no window keeps English captions.
void ContactsVeltrano::languageWindows()
{
    // Names are compared exactly, case included. A window named in this list comes first, in list
    // order; every other window except the main window follows in creation order. The contains
    // check keeps a window from being added twice.
    const QStringList order = {
        QStringLiteral("FormPeople"),           QStringLiteral("FormTranslate"),
        QStringLiteral("FormTakePicture"),      QStringLiteral("FormPhotosEmail"),
        QStringLiteral("FormNewUser"),          QStringLiteral("formProgression"),
        QStringLiteral("splashScreenContacts"), QStringLiteral("FormContactManagerhelp")};
    QList<QWidget*> walked;
    for (const QString& name : order) {
        for (const auto& window : m_windows) {
            if (window->objectName() == name)
                walked << window.get();
        }
    }
    for (const auto& window : m_windows) {
        if (window.get() != m_main && !walked.contains(window.get()))
            walked << window.get();
    }
    m_main->language().setWindows(walked);
}

// A missing marker means the previous start finished normally: the marker is created for this
// start and nothing else happens.
void ContactsVeltrano::recoverFromCrashedStart()
{
    const QDir program(ProgramDirectory::path());
    if (!program.exists(ProgramDirectory::StartingUpName)) {
        program.mkdir(ProgramDirectory::StartingUpName);
        return;
    }
    // The previous start did not finish. Every save reached its file before it returned, so
    // the files hold the user's latest work; only a damaged one calls for the backup.
    const QList<DamagedTableFile> damaged =
        findDamagedTableFiles(ProgramDirectory::dataDirectory());
    if (damaged.isEmpty()) {
        qCInfo(lcStartup) << "The previous start did not finish; every table file is sound.";
        return;
    }
    QStringList names;
    for (const DamagedTableFile& file : damaged) {
        qCWarning(lcStartup).noquote() << file.problem;
        names << file.fileName;
    }
    const QString report =
        TranslateText(QStringLiteral(
            "The previous start did not finish, and these table files are damaged:")) +
        QLatin1Char('\n') + names.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    DamagedDataRestore restore = restoreFromOwnBackup();
    // A non-empty answer is the failure text; after an error, start-up continues and openTables
    // then deals with any file that still fails to open.
    const QString failure = restore.run(m_backup->progress);
    if (!failure.isEmpty()) {
        m_prompter.error(report + failure);
        return;
    }
    // Reports the time of the backup that was used and only the last part of the path of the
    // directory holding the old files.
    m_prompter.confirmation(
        report +
        TranslateText(QStringLiteral("The data directory was restored from the backup of ")) +
        DateTimeText(restore.backupTime()) + QStringLiteral(".\n") +
        TranslateText(QStringLiteral("The files as they were are kept in the directory ")) +
        QFileInfo(restore.asideDirectory()).fileName() + QLatin1Char('.'));
}

// Opens whatever is not open yet: the contact tables, then the people tables once their window
// exists. A table file that will not open is never replaced without the user's word.
bool ContactsVeltrano::openTables(bool withPeople)
{
    // The isActive checks make each attempt open only what is still closed, so the retry and the
    // withPeople call reopen nothing.
    const auto open = [this, withPeople] {
        if (!m_tables.ClientDataSetPhotos.isActive())
            m_tables.openContactTables();
        if (withPeople && !m_tables.ClientDataSetPeople.isActive())
            m_tables.openPeopleTables();
    };
    try {
        open();
        return true;
    } catch (const TableError& error) {
        // Every table is closed so the restore can replace the files; a refused or failed restore
        // ends the start with false.
        m_tables.closeAll();
        if (!offerRestore(error.message()))
            return false;
    }
    // There is only one retry; a second failure is reported and the start ends.
    try {
        open();
        return true;
    } catch (const TableError& error) {
        m_tables.closeAll();
        m_prompter.error(
            TranslateText(QStringLiteral("The restored data cannot be opened either:")) +
            QLatin1Char('\n') + error.message());
        return false;
    }
}

bool ContactsVeltrano::offerRestore(const QString& problem)
{
    // Built before the question is asked so that the question can name the directory the current
    // files will be moved to.
    DamagedDataRestore restore = restoreFromOwnBackup();
    const QString question =
        TranslateText(QStringLiteral("A table file cannot be opened:")) + QLatin1Char('\n') +
        problem + QStringLiteral("\n\n") +
        TranslateText(QStringLiteral(
            "Restore the data directory from the backup directory? The current files are kept "
            "in the directory ")) +
        QFileInfo(restore.asideDirectory()).fileName() + QLatin1Char('.');
    // Declining the restore returns false, which ends the start.
    if (!m_prompter.question(question))
        return false;
    const QString failure = restore.run(m_backup->progress);
    if (!failure.isEmpty()) {
        m_prompter.error(failure);
        return false;
    }
    return true;
}

void ContactsVeltrano::waitForSplash()
{
    // Returns at once when the splash is already hidden or a termination is pending; otherwise a
    // nested event loop runs until the splash's closed signal, which terminate also triggers by
    // closing it.
    if (m_splash->isHidden() || m_terminationRequested)
        return;
    QEventLoop loop;
    connect(m_splash, &TsplashScreenContacts::closed, &loop, &QEventLoop::quit);
    loop.exec();
}

QString ContactsVeltrano::screenSizeWarning(const QSize& screen)
{
    // Both sides must reach the minimum: 1280x720 still warns, because 720 is below 768, giving
    // "Screen resolution = 1280x720. Recommended minimum is 1024x768."
    if (screen.width() >= 1024 && screen.height() >= 768)
        return {};
    return TranslateText(QStringLiteral("Screen resolution = ")) + QString::number(screen.width()) +
           QLatin1Char('x') + QString::number(screen.height()) + QLatin1Char('.') +
           TranslateText(QStringLiteral(" Recommended minimum is 1024x768."));
}

void ContactsVeltrano::showMainWindow()
{
    // With no primary screen there is no warning and no explicit geometry, only showMaximized.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QString warning = screenSizeWarning(screen->size());
        if (!warning.isEmpty())
            m_prompter.confirmation(warning);
        // Without a window manager nobody maximises the window: give it the screen ourselves.
        m_main->setGeometry(screen->availableGeometry());
    }
    m_main->showMaximized();
    m_main->repaint();
    // The marker goes only once the main window is up, so a crash while loading leaves it for the
    // next start to find.
    removeCrashMarker();
}

int ContactsVeltrano::exec()
{
    // A termination asked for during the splash never enters the event loop: the main window is
    // closed and 0 is returned.
    if (m_terminationRequested) {
        m_main->closeForTermination();
        return 0;
    }
    return QApplication::exec();
}

void ContactsVeltrano::terminate()
{
    m_terminationRequested = true;
    // While the splash shows, closing it ends waitForSplash; main then skips showMainWindow and
    // exec closes the main window.
    if (m_splash && m_splash->isVisible()) {
        m_splash->close(); // the wait ends; exec() then closes the main window
        return;
    }
    if (m_main)
        m_main->closeForTermination();
}

void ContactsVeltrano::activate()
{
    // Whichever window is in front gets raised: the splash while visible, otherwise the main
    // window; either can be null if this is called before createWindows.
    QWidget* front = m_splash && m_splash->isVisible() ? static_cast<QWidget*>(m_splash)
                                                       : static_cast<QWidget*>(m_main);
    if (!front)
        return;
    // Clears only the minimised bit and keeps the other state bits, such as maximised.
    front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
    front->raise();
    front->activateWindow();
}

void ContactsVeltrano::reshowSplash()
{
    m_splash->setWelcomeCaption(
        TranslateText(QStringLiteral("Better manage and access your contacts!")));
    // True here and false at the end of startUp.
    m_splash->PrepareSplash(true);
    m_splash->show();
}

void ContactsVeltrano::endProcess()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_helpKeys)
        qApp->removeEventFilter(m_helpKeys);
    WriteTranslationTableIfChanged();
    // Destroys the windows from newest to oldest, so the main window goes last.
    while (!m_windows.empty())
        m_windows.pop_back();
    // The tables are closed only after every window using them is gone.
    m_tables.closeAll();
    // An orderly end, also of a start refused for a damaged table: the next start must not
    // restore the backup over the data on its own.
    removeCrashMarker();
}
