// The main window's menu bar and the keys that reach its commands from anywhere in it.
#include "FormContactManager.h"

#include "BackupPage.h"
#include "ContactPage.h"
#include "GuidedTours.h"
#include "LanguageChoice.h"
#include "SearchPage.h"
#include "TranslateText.h"
#include "UnavailableFeatures.h"

#include <QMenuBar>
#include <QTabWidget>

namespace {

// Captions carry their mnemonic ("&File"); the translation table gives each language its own.
QAction* addItem(QMenu* menu, const char* objectName, const char* caption)
{
    QAction* action = menu->addAction(TranslateText(QString::fromUtf8(caption)));
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

QMenu* addSubmenu(QMenu* menu, const char* objectName, const char* caption)
{
    QMenu* submenu = menu->addMenu(TranslateText(QString::fromUtf8(caption)));
    submenu->menuAction()->setObjectName(QString::fromLatin1(objectName));
    return submenu;
}

QMenu* addMenu(QMenuBar* bar, const char* objectName, const char* caption)
{
    QMenu* menu = bar->addMenu(TranslateText(QString::fromUtf8(caption)));
    menu->setObjectName(QString::fromLatin1(objectName));
    menu->menuAction()->setObjectName(QString::fromLatin1(objectName));
    return menu;
}

} // namespace

void TFormContactManager::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = addMenu(bar, "File1", "&File");
    QMenu* import = addSubmenu(file, "Import1", "&Import");
    connect(addItem(import, "FromTextFile1", "From &text file"), &QAction::triggered, this,
            &TFormContactManager::FromTextFileClick);
    connect(addItem(import, "FromExcelFile1", "From &Excel file"), &QAction::triggered, this,
            &TFormContactManager::BitBtnImportFromExcelClick);
    connect(addItem(import, "FromReceivedEmails1", "From received e-&mails"), &QAction::triggered,
            this, &TFormContactManager::BitBtnImportFromEmailsClick);
    connect(addItem(import, "FromVCardFile1", "&vCard file"), &QAction::triggered, this,
            &TFormContactManager::FromVCardFileClick);
    connect(addItem(file, "ExportToCSV1", "Export to &CSV"), &QAction::triggered, this,
            &TFormContactManager::ExportToCSVClick);
    connect(addItem(file, "ExportToExcel1", "Export to Exce&l"), &QAction::triggered, this,
            &TFormContactManager::BitBtnExportToExcelClick);
    QMenu* exportTo = addSubmenu(file, "Export1", "&Export");
    connect(addItem(exportTo, "ExportToVCardFile1", "&vCard file"), &QAction::triggered, this,
            &TFormContactManager::ExportToVCardClick);
    QAction* backup = addItem(file, "Backup1", "&Backup");
    connect(backup, &QAction::triggered, this, [this] { m_backupPage->runBackup(); });
    // One backup at a time: the item waits, as the page's buttons do, for the running one.
    connect(m_backupPage, &BackupPage::runningChanged, backup,
            [backup](bool running) { backup->setEnabled(!running); });
    file->addSeparator();
    QAction* exit = addItem(file, "Exit1", "E&xit");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* search = addMenu(bar, "Search1", "&Search");
    addItem(search, "ClearAllSearchCriteria1", "&Clear all search criteria");
    addItem(search, "Folders1", "&Folders");
    addItem(search, "Links1", "&Links");
    addItem(search, "Date1", "&Date");
    addItem(search, "SizesTypes1", "&Sizes, Types");
    connect(addItem(search, "Wizard1", "&Wizard"), &QAction::triggered, this,
            [this] { emit tourWanted(TourNumber::Search); });
    m_searchPage->connectMenu(search);

    // Each item shows the view page at its own position in the menu.
    QMenu* view = addMenu(bar, "View1", "&View");
    const char* viewItems[][2] = {{"Complete1", "&Complete"},   {"Rename1", "&Rename"},
                                  {"Small1", "&Small"},         {"Thumbnail1", "&Thumbnail"},
                                  {"Micro1", "&Micro !"},       {"List1", "&List"}};
    for (int position = 0; position < 6; ++position) {
        connect(addItem(view, viewItems[position][0], viewItems[position][1]), &QAction::triggered,
                this, [this, position] { m_pageControlGridsPhotos->setCurrentIndex(position); });
    }
    m_maximizeItem = bar->addAction(TranslateText(QStringLiteral("&Maximize")));
    m_maximizeItem->setObjectName(QStringLiteral("Maximize1"));
    connect(m_maximizeItem, &QAction::triggered, this, &TFormContactManager::toggleViewsMaximized);

    QMenu* preferences = addMenu(bar, "Preferences1", "&Preferences");
    connect(addItem(preferences, "Colors1", "&Colors"), &QAction::triggered, this,
            &TFormContactManager::showColorChoice);
    m_language->addMenuItems(addSubmenu(preferences, "Language1", "&Language"));

    QMenu* help = addMenu(bar, "Help1", "&Help");
    connect(addItem(help, "Main1", "&Main"), &QAction::triggered, this,
            &TFormContactManager::helpWindowWanted);
    connect(addItem(help, "N7", "&Wizards"), &QAction::triggered, this,
            &TFormContactManager::tourButtonsWanted);
    help->addSeparator();
    connect(addItem(help, "About1", "&About"), &QAction::triggered, this, [this] {
        m_pageControl1->setCurrentIndex(m_pageControl1->indexOf(
            m_pageControl1->findChild<QWidget*>(QStringLiteral("TabSheetSetupPrincipal"))));
        m_pageControlHelp->setCurrentWidget(
            m_pageControlHelp->findChild<QWidget*>(QStringLiteral("TabSheetSetupAbout")));
    });

    disableUnavailableFeatures(this);
}

// Keys for the commands that have none in the menus. They work wherever the focus is in the
// window. They sit on the views, which stay in sight in either layout and hide with the pages
// while the import panel covers them: an import running is not interrupted by a key.
void TFormContactManager::buildShortcuts()
{
    const auto addShortcut = [this](const char* objectName, const QKeySequence& key,
                                    auto&& command) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(objectName));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, command);
        m_pageControlGridsPhotos->addAction(action);
    };
    addShortcut("ActionNewContact", QKeySequence(Qt::CTRL | Qt::Key_N),
                [this] { m_contactPage->addOrSaveContact(); });
    addShortcut("ActionFindContacts", QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        restoreSplitLayout();
        showSearchPage();
        m_searchPage->focusFirstCriterion();
    });
    addShortcut("ActionRefreshSearch", QKeySequence(Qt::Key_F5),
                [this] { m_searchPage->BitBtn15Click(); });
    addShortcut("ActionMenuBar", QKeySequence(Qt::Key_F10),
                [this] { openFirstMenu(); });
}

// F10 opens the first menu; the arrow keys then move through the menu bar.
void TFormContactManager::openFirstMenu()
{
    QMenuBar* bar = menuBar();
    if (!bar->isVisible())
        return; // the import panel has it hidden
    for (QAction* title : bar->actions()) {
        if (title->isVisible() && title->isEnabled()) {
            bar->setActiveAction(title);
            return;
        }
    }
}
