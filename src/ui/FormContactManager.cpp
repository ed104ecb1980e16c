/*
 * Builds the program's main window. A grid holds the main page tabs on the left, a row of tool
 * tabs at the top right, and the browsing tabs below them with a Max button and a scroll bar; an
 * import panel is laid over all of them. The constructor installs the lifecycle and people-link
 * rules, then builds the pages, the menu and the shortcuts. Other objects are handed in later
 * through setters such as setPrompter, setTakePictureWindow and setProgramCopy. m_settings is
 * filled from the settings file by LoadSettings and written back from currentSettings when the
 * window closes.
 */
#include "FormContactManager.h"

#include "MailClientChoice.h"
#include "AutomaticBackup.h"
#include "BackupPage.h"
#include "IntranetServerPanel.h"
#include "BrowsingViews.h"
#include "ClickableLabel.h"
#include "Clock.h"
#include "ColorChoice.h"
#include "CompactTabsStyle.h"
#include "ContactPage.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "Prompter.h"
#include "FormImportExportFromExcel.h"
#include "FormPhotosEmail.h"
#include "FormSlideShow.h"
#include "PrintPage.h"
#include "FormTakePicture.h"
#include "GroupsPage.h"
#include "HelpPages.h"
#include "ImportPanel.h"
#include "InternetPage.h"
#include "LanguageChoice.h"
#include "LinksPage.h"
#include "ProgramCopy.h"
#include "ProgramCopyBox.h"
#include "ProgramDirectory.h"
#include "ProgramState.h"
#include "SearchPage.h"
#include "SplashPicture.h"
#include "StartupSeams.h"
#include "TranslateText.h"
#include "WindowColor.h"
#include "TranslatedButton.h"

#include "GuidedTours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Creates an empty tab page owned by the tab widget, with a translated caption; the caller lays
// out its contents.
QWidget* addPage(QTabWidget* pages, const char* objectName, const char* caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(objectName));
    page->setAutoFillBackground(true); // pages take the window colour
    pages->addTab(page, TranslateText(QString::fromUtf8(caption)));
    return page;
}

QTabWidget* pageControl(const char* objectName, QWidget* parent, QStyle* tabsStyle)
{
    auto* pages = new QTabWidget(parent);
    pages->setObjectName(QString::fromLatin1(objectName));
    pages->setDocumentMode(false);
    // Every page control puts the one shared CompactTabsStyle on its tab bar, so that style must
    // outlive them all; the window becomes its parent in the constructor.
    pages->tabBar()->setStyle(tabsStyle);
    return pages;
}

} // namespace

TFormContactManager::TFormContactManager(ContactTables& tables, ContactSnapshots& snapshots,
                                         const Clock& clock, QWidget* parent)
    : QMainWindow(parent), m_tables(tables), m_clock(clock),
      m_language(new LanguageChoice(this)), m_tabsStyle(new CompactTabsStyle), m_search(snapshots),
      m_lifecycle(tables, snapshots, m_search, clock, m_settings.saveCounter),
      m_peopleLinks(tables)
{
    // The contact rules are in place before the tables open.
    m_lifecycle.setView(this);
    m_lifecycle.install();
    m_peopleLinks.install();
    setObjectName(QStringLiteral("FormContactManager"));
    setWindowTitle(QStringLiteral("Veltrano Contact Manager"));
    setMinimumSize(800, 560);
    // The style is created without a parent in the initialiser list; making the window its parent
    // here lets the window delete it.
    m_tabsStyle->setParent(this);
    // The default backup directory is set before the pages are built. LoadSettings sets it again
    // before it reads the settings file.
    m_settings.backupDirectory = ProgramDirectory::defaultBackupDirectory();
    buildPages();
    buildMenu();
    buildShortcuts();
    // The status caption is built from translated pieces: build it again in the new language.
    connect(m_language, &LanguageChoice::switched, this, &TFormContactManager::UpdateStatusLine);
    // The starting colour goes through setWindowColor, so m_settings.windowColor, the palette and
    // the colour control agree. m_colors already exists by this point.
    setWindowColor(VeltranoSettings::MoneyGreen);
}

void TFormContactManager::buildPages()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelMain"));
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);

    m_pageControl1 = pageControl("PageControl1", central, m_tabsStyle);
    m_pageControl1->addTab(buildImportPage(), TranslateText(QStringLiteral("Import")));
    m_searchPage = new SearchPage(m_tables, m_lifecycle);
    m_pageControl1->addTab(m_searchPage, TranslateText(QStringLiteral("Search")));
    m_contactPage = new ContactPage(m_tables, m_lifecycle, m_search, m_pictureImport);
    // m_pictureImport is shared by the Contact, Internet and import pages; its default picture is
    // the Contact page's designed picture.
    m_pictureImport.DefaultPicture = ContactPage::designedPicture();
    m_pageControl1->addTab(m_contactPage, TranslateText(QStringLiteral("Contact")));
    m_linksPage = new LinksPage(m_tables, m_peopleLinks);
    m_pageControl1->addTab(m_linksPage, TranslateText(QStringLiteral("Links")));
    m_internetPage = new InternetPage(m_tables, m_lifecycle, m_search, m_pictureImport);
    m_pageControl1->addTab(m_internetPage, TranslateText(QStringLiteral("Internet")));
    m_pageControl1->addTab(buildSetupPage(), TranslateText(QStringLiteral("Setup")));
    m_pageControl1->setMinimumWidth(480);

    m_pageControlTopLeft = pageControl("PageControlTopLeft", central, m_tabsStyle);
    buildHelpPage(addPage(m_pageControlTopLeft, "TabSheetViRiDaDe", "Help"));
    buildAllPage(addPage(m_pageControlTopLeft, "TabSheetAll", "All"));
    // The One page is built after m_contactPage exists, because buildContactPair connects its
    // buttons to that page.
    buildContactPair(addPage(m_pageControlTopLeft, "TabSheetOne", "One"));
    m_pageControlTopLeft->addTab(buildPrintPage(), TranslateText(QStringLiteral("Print")));
    m_groupsPage = new GroupsPage(m_tables, m_lifecycle, m_search);
    m_pageControlTopLeft->addTab(m_groupsPage, TranslateText(QStringLiteral("Groups")));
    buildSlideShowPage(addPage(m_pageControlTopLeft, "TabSheetSlideShow", "Slide show"));
    auto* browse = new QVBoxLayout(addPage(m_pageControlTopLeft, "TabSheetBrowse", "Browse"));
    // The Browse tab holds only a navigator made by the Contact page, held at the top by the
    // stretch below it.
    browse->addWidget(m_contactPage->createNavigator(browse->parentWidget(), "DBNavigatorBrowse"));
    browse->addStretch(1);
    m_pageControlTopLeft->setFixedHeight(170);

    m_pageControlGridsPhotos = pageControl("PageControlGridsPhotos", central, m_tabsStyle);
    m_pageControlGridsPhotos->setTabPosition(QTabWidget::South);
    addPage(m_pageControlGridsPhotos, "TabSheetView1", "Complete");
    addPage(m_pageControlGridsPhotos, "TabSheetListPhotos", "List");
    addPage(m_pageControlGridsPhotos, "TabSheetEmailsList", "Emails");
    addPage(m_pageControlGridsPhotos, "TabSheetViewRename", "Large");
    addPage(m_pageControlGridsPhotos, "TabSheetView2", "Small");
    addPage(m_pageControlGridsPhotos, "TabSheetView3", "Thumbnail");

    m_buttonMaxMin = TranslatedButton("ButtonMaxMin", "Max", central);
    m_buttonMaxMin->setFixedWidth(40);
    connect(m_buttonMaxMin, &QPushButton::clicked, this,
            &TFormContactManager::toggleViewsMaximized);
    m_scrollBar1 = new QScrollBar(Qt::Vertical, central);
    m_scrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    // This range is only a starting value. BrowsingViews is given the scroll bar, and
    // ConfigureScrollBar is called on it after each search, result change and list refill.
    m_scrollBar1->setRange(0, 2);
    // BrowsingViews receives the browsing tabs, the scroll bar and this window, and does the
    // browsing for the window.
    m_views = new BrowsingViews(m_tables, m_search, m_lifecycle, *this, m_pageControlGridsPhotos,
                                m_scrollBar1, this);

    auto* side = new QVBoxLayout;
    side->setSpacing(2);
    side->addWidget(m_buttonMaxMin, 0, Qt::AlignHCenter);
    side->addWidget(m_scrollBar1, 1, Qt::AlignHCenter);

    // m_pageControl1 spans both rows of column 0. The tool tabs span columns 1 and 2 of row 0. Row
    // 1 has the browsing tabs in column 1 and the Max button with the scroll bar in column 2. Only
    // column 1 and row 1 stretch.
    grid->addWidget(m_pageControl1, 0, 0, 2, 1);
    grid->addWidget(m_pageControlTopLeft, 0, 1, 1, 2);
    grid->addWidget(m_pageControlGridsPhotos, 1, 1);
    grid->addLayout(side, 1, 2);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    // The import panel goes into the same grid after the pages and spans all cells. It must come
    // after m_contactPage, m_buttonMaxMin and m_scrollBar1 exist, because it keeps pointers to
    // them.
    buildImportPanel(grid);
    setCentralWidget(central);
    // The connections are made only once every page exists; connectTourStarts, for one, looks its
    // buttons up by object name.
    connectPages();
    connectTourStarts();
    connectPresentation();
    connectImportPanel();
    connectPictureImport();
    connectInternetPage();
    connectEmail();
}

// The assistant's home: the tours to choose from, and the help window.
void TFormContactManager::buildHelpPage(QWidget* helpPage)
{
    auto* grid = new QGridLayout(helpPage);
    auto* chooseLabel = new QLabel(TranslateText(QStringLiteral("Choose what you want")), helpPage);
    chooseLabel->setObjectName(QStringLiteral("LabelChooseWizard"));
    grid->addWidget(chooseLabel, 0, 0, 1, 2);
    m_tourChoice = new QComboBox(helpPage);
    m_tourChoice->setObjectName(QStringLiteral("ComboBoxViRiDaDe"));
    m_tourChoice->setProperty("tag", 1); // the tour titles follow the language
    m_tourChoice->setMinimumWidth(260);
    // activated is emitted only when the user picks an entry, not when setTourTitles refills the
    // box, so refilling the box starts no tour.
    connect(m_tourChoice, &QComboBox::activated, this, &TFormContactManager::tourWanted);
    grid->addWidget(m_tourChoice, 1, 0);
    auto* start = new QToolButton(helpPage);
    start->setObjectName(QStringLiteral("SpeedButtonViRiDaDe"));
    start->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    start->setToolTip(TranslateText(QStringLiteral("Start the chosen wizard")));
    // The play button starts the current choice again. An empty box has index -1 and starts
    // nothing.
    connect(start, &QToolButton::clicked, this, [this] {
        if (m_tourChoice->currentIndex() >= 0)
            emit tourWanted(m_tourChoice->currentIndex());
    });
    grid->addWidget(start, 1, 1);
    auto* helpWindow = TranslatedButton("BitBtn2", "", helpPage);
    helpWindow->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    helpWindow->setToolTip(TranslateText(QStringLiteral("Contact Manager Help")));
    connect(helpWindow, &QPushButton::clicked, this, &TFormContactManager::helpWindowWanted);
    grid->addWidget(helpWindow, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
}

void TFormContactManager::setTourTitles(const QStringList& titles)
{
    // Each title is translated as it is added, so calling this again after a language switch
    // replaces the whole list in the new language. Index 0 is then selected; when titles is empty
    // the box stays at -1.
    m_tourChoice->clear();
    for (const QString& title : titles)
        m_tourChoice->addItem(TranslateText(title));
    m_tourChoice->setCurrentIndex(0);
}

// The buttons and the menu item that start one tour each.
void TFormContactManager::connectTourStarts()
{
    const struct {
        const char* name;
        int tour;
    } starts[] = {{"BitBtn4", TourNumber::Search},
                  {"BitBtn5", TourNumber::Groups},
                  {"BitBtn8", TourNumber::Links},
                  {"BitBtn6", TourNumber::Publish}};
    // Each button is found by object name among the window's descendants, and its tour number is
    // captured by value in its own lambda.
    for (const auto& start : starts) {
        auto* button = findChild<QAbstractButton*>(QLatin1String(start.name));
        connect(button, &QAbstractButton::clicked, this,
                [this, tour = start.tour] { emit tourWanted(tour); });
    }
}

// The "One" page repeats the Contact page's button pair, with the same captions.
void TFormContactManager::buildContactPair(QWidget* onePage)
{
    auto* row = new QHBoxLayout(onePage);
    auto* add = TranslatedButton("BitBtnNewContact2", "Add contact", onePage);
    auto* remove = TranslatedButton("BitBtnCancelContact2", "Delete contact", onePage);
    connect(add, &QPushButton::clicked, m_contactPage, &ContactPage::addOrSaveContact);
    connect(remove, &QPushButton::clicked, m_contactPage, &ContactPage::cancelOrDeleteContact);
    // The copied buttons follow the Contact page's captions whenever they change. onePage is the
    // context object, so the connection ends with that page.
    connect(m_contactPage, &ContactPage::captionsChanged, onePage,
            [add, remove](const QString& addCaption, const QString& deleteCaption) {
                add->setText(addCaption);
                remove->setText(deleteCaption);
            });
    row->addWidget(add, 0, Qt::AlignTop);
    row->addWidget(remove, 0, Qt::AlignTop);
    // buildPrintPage runs here because m_printPage must exist before createPrintOneButton is
    // called on it.
    buildPrintPage();
    row->addWidget(m_printPage->createPrintOneButton(onePage), 0, Qt::AlignTop);
    row->addStretch(1);
}

void TFormContactManager::setPrompter(Prompter* prompter)
{
    // One Prompter is passed to every page that asks the user something. The e-mail and slide-show
    // windows are optional and skipped while null. The pages are used directly, so this must run
    // after buildPages.
    m_prompter = prompter;
    m_contactPage->setPrompter(prompter);
    m_backupPage->setPrompter(prompter);
    m_groupsPage->setPrompter(prompter);
    m_mailClient->setPrompter(prompter);
    m_internetPage->setPrompter(prompter);
    m_printPage->setPrompter(prompter);
    if (m_emailWindow)
        m_emailWindow->setPrompter(prompter);
    if (m_slideShow)
        m_slideShow->setPrompter(prompter);
}

QString& TFormContactManager::lastPictureDirectory()
{
    // A reference is returned, so callers change the Contact page's remembered folder in place.
    return m_contactPage->LastPictureDirectory;
}

void TFormContactManager::setTakePictureWindow(TFormTakePicture* window)
{
    m_takePicture = window;
    // The take-picture window hands its saved bitmap file to the Contact page through this
    // callback.
    window->giveToContact = [this](const QString& bitmapFile) {
        m_contactPage->importPicture(bitmapFile);
    };
    // The menu item is connected only when an action named Takepicture1 is found.
    if (auto* item = findChild<QAction*>(QStringLiteral("Takepicture1")))
        connect(item, &QAction::triggered, this, &TFormContactManager::BitBtnTakePictureClick);
}

void TFormContactManager::BitBtnTakePictureClick()
{
    if (!m_takePicture)
        return;
    // With no search results and no group being edited there is no contact to take a picture for,
    // so the user is told and BitBtn3Click is not called.
    if (m_search.ResultCount() == 0 && !m_tables.ClientDataSetNamesGroups.isEditing()) {
        if (m_prompter)
            m_prompter->confirmation(TranslateText(QStringLiteral("No contacts available.")));
        return;
    }
    m_takePicture->BitBtn3Click();
}

QString TFormContactManager::addressBookFile() const
{
    return m_mailClient->addressBookFile();
}

void TFormContactManager::setDatabaseBackup(DatabaseBackup* backup)
{
    m_backupPage->setBackup(backup);
}

void TFormContactManager::setProgramCopy(ProgramCopy* copy)
{
    // The copy starts as this window is now, not as the settings file was at the start.
    copy->currentSettings = [this] { return currentSettings(); };
    m_programCopyBox->setProgramCopy(copy);
}

void TFormContactManager::setContactCaptions(const QString& addCaption,
                                             const QString& deleteCaption)
{
    m_contactPage->setCaptions(addCaption, deleteCaption);
}

void TFormContactManager::UpdateStatusLine()
{
    // Each page rebuilds its own status text from the current state, and the print page is given
    // the current result count.
    m_views->showStatus();
    m_contactPage->showCurrentContact();
    m_searchPage->showCurrentContactDate();
    m_printPage->showResultCount(m_search.ResultCount());
}

SearchCriteria TFormContactManager::searchCriteria() const
{
    // Starts from the Search page's criteria and adds the group view and the group text from the
    // Groups page.
    SearchCriteria criteria = m_searchPage->criteria();
    criteria.groupView = m_groupsPage->groupView();
    criteria.groupText = m_groupsPage->groupText();
    return criteria;
}

QString TFormContactManager::shownGroup() const
{
    // The group text is returned only while the Groups page is in group view; otherwise the string
    // is empty.
    return m_groupsPage->groupView() ? m_groupsPage->groupText() : QString();
}

void TFormContactManager::searchFinished()
{
    // The scroll bar is set up for the new result count before the status text is shown.
    m_views->ConfigureScrollBar();
    UpdateStatusLine();
}

void TFormContactManager::refillSearchLists(const SearchLists& lists)
{
    m_searchPage->refillLists(lists);
    m_groupsPage->refillGroupNames(lists);
    // The cached pictures are dropped because the lists they belonged to were replaced.
    m_views->forgetPictures();
    m_views->ConfigureScrollBar();
}

void TFormContactManager::membershipScrolled()
{
    m_views->membershipScrolled();
}

void TFormContactManager::resultChanged()
{
    m_views->ConfigureScrollBar();
    m_views->membershipScrolled();
    UpdateStatusLine();
}

void TFormContactManager::letEventsThrough()
{
    QApplication::processEvents();
}

void TFormContactManager::saveRefused(const QString& reason)
{
    // The reason is shown on its own line under a translated heading. Without a prompter the
    // refusal is not shown.
    if (m_prompter)
        m_prompter->error(TranslateText(QStringLiteral("The contact could not be saved:")) +
                          QLatin1Char('\n') + reason);
}

// The "All" page acts on every shown row: "Remove all" deletes them, one at a time, until done
// or "STOP" is pressed; the "Export to" group writes them to a file.
void TFormContactManager::buildAllPage(QWidget* allPage)
{
    auto* rows = new QVBoxLayout(allPage);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    m_removeAll = TranslatedButton("BitBtn14", "Remove all", allPage);
    row->addWidget(m_removeAll, 0, Qt::AlignTop);
    auto* exportTo = new QGroupBox(TranslateText(QStringLiteral("Export to")), allPage);
    exportTo->setObjectName(QStringLiteral("GroupBoxExportTo"));
    auto* exportButtons = new QHBoxLayout(exportTo);
    auto* csv = TranslatedButton("BitBtnExportCSV", "CSV file", exportTo);
    connect(csv, &QPushButton::clicked, this, &TFormContactManager::ExportToCSVClick);
    exportButtons->addWidget(csv);
    auto* workbook = TranslatedButton("BitBtnExportToExcel", "Excel file", exportTo);
    connect(workbook, &QPushButton::clicked, this, &TFormContactManager::BitBtnExportToExcelClick);
    exportButtons->addWidget(workbook);
    row->addWidget(exportTo, 0, Qt::AlignTop);
    row->addStretch(1);
    // Mail to the shown contacts, and the upload of the e-mail window's files.
    auto* mail = new QGridLayout;
    mail->setVerticalSpacing(0);
    rows->addLayout(mail);
    rows->addStretch(1);
    auto* toContacts = TranslatedButton("BitBtn13", "e-mail to contacts", allPage);
    connect(toContacts, &QPushButton::clicked, this, &TFormContactManager::BitBtn13Click);
    mail->addWidget(toContacts, 0, 0);
    m_emailToWork = new QCheckBox(TranslateText(QStringLiteral("Preferably to work")), allPage);
    m_emailToWork->setObjectName(QStringLiteral("CheckBoxEmailToWork"));
    mail->addWidget(m_emailToWork, 1, 0);
    auto* upload = TranslatedButton("BitBtnBackupAtTopLeft", "  Backup", allPage);
    connect(upload, &QPushButton::clicked, this, &TFormContactManager::BitBtnBackupAtTopLeftClick);
    mail->addWidget(upload, 0, 1);
    mail->setColumnStretch(2, 1);
    // The Remove all button is connected last. It both starts the removal and, while a removal
    // runs, asks it to stop.
    connect(m_removeAll, &QPushButton::clicked, this, &TFormContactManager::removeAllShownRows);
}

// Removes rows one at a time through m_lifecycle.RemoveCurrentRow until it returns false or a stop
// is asked for. Events are processed before each removal, so a second click on the same button
// re-enters this method, sets m_stopRemovingAll and returns. The loop then ends before its next
// removal. Afterwards the groups table is reopened, the caption restored and the snapshots rebuilt
// from the photos table.
void TFormContactManager::removeAllShownRows()
{
    if (m_removingAll) { // the button reads "STOP" meanwhile
        m_stopRemovingAll = true;
        return;
    }
    // The current caption may be translated, so it is kept here and put back after the loop
    // instead of being rebuilt.
    const QString caption = m_removeAll->text();
    m_removeAll->setText(TranslateText(QStringLiteral("STOP")));
    m_removingAll = true;
    m_stopRemovingAll = false;
    // The stop flag is checked before RemoveCurrentRow, so a stop asked for during event
    // processing removes nothing more.
    do
        QApplication::processEvents();
    while (!m_stopRemovingAll && m_lifecycle.RemoveCurrentRow());
    ReopenTable(m_tables.ClientDataSetNamesGroups);
    m_removeAll->setText(caption);
    m_removingAll = false;
    m_search.RebuildSnapshots(m_tables.ClientDataSetPhotos);
}

// The two erase-all buttons, under their warning.
QWidget* TFormContactManager::buildEraseControls(QWidget* parent)
{
    auto* box = new QGroupBox(TranslateText(QStringLiteral("ATTENTION: these actions will delete data")),
                              parent);
    box->setObjectName(QStringLiteral("GroupBoxErase"));
    auto* layout = new QVBoxLayout(box);
    auto* contacts = TranslatedButton("Button28", "ERASE ALL DATA FROM CONTACT DATABASE !!!", box);
    // Each button hands its whole erase to m_lifecycle; nothing else is done here.
    connect(contacts, &QPushButton::clicked, this, [this] { m_lifecycle.EraseAllContacts(); });
    auto* people = TranslatedButton("Button29", "ERASE ALL DATA FROM PEOPLE DATABASE !!!", box);
    connect(people, &QPushButton::clicked, this, [this] { m_lifecycle.EraseAllPeople(); });
    layout->addWidget(contacts);
    layout->addWidget(people);
    return box;
}

// The bulk-import panel covers the pages while an import runs.
void TFormContactManager::buildImportPanel(QGridLayout* grid)
{
    m_importPanel = new ImportPanel(m_pictureImport, grid->parentWidget());
    grid->addWidget(m_importPanel, 0, 0, 2, 3);
    // While an import runs, the panel hides these widgets, the menu bar included, so only the
    // panel can be used.
    m_importPanel->hiddenWhileImporting = {m_pageControl1, m_pageControlTopLeft,
                                           m_pageControlGridsPhotos, m_buttonMaxMin,
                                           m_scrollBar1, menuBar()};
    // The photo widget is found by object name inside the Contact page; the pointer is null if no
    // such child exists.
    m_importPanel->picture = m_contactPage->findChild<QWidget*>(QStringLiteral("dbImagePhoto"));
}

QWidget* TFormContactManager::buildImportPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetImport"));
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    // This stretch is added first, but the buttons inserted at indexes 0 to 4 go above it. The
    // final order is the four import buttons, the program-copy box, the stretch, the splash
    // picture and Exit, so the last two sit at the bottom.
    layout->addStretch(1);

    auto* small = new ClickableLabel(page);
    small->setObjectName(QStringLiteral("ImageSplashSmall"));
    // The splash is scaled to fit inside 299 × 246 with its aspect ratio kept, so one side may
    // come out smaller.
    small->setPixmap(
        SplashPicture().scaled(299, 246, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    small->setCursor(Qt::PointingHandCursor);
    connect(small, &ClickableLabel::clicked, this, &TFormContactManager::requestSplashAgain);
    m_splashSmall = small;
    layout->addWidget(small, 0, Qt::AlignHCenter);

    auto* fromText = TranslatedButton("BitBtnFromTextFile", "Contacts from text file", page);
    fromText->setToolTip(TranslateText(QStringLiteral("Use ';' as the field separator ")));
    connect(fromText, &QPushButton::clicked, this, &TFormContactManager::FromTextFileClick);
    layout->insertWidget(0, fromText, 0, Qt::AlignHCenter);
    auto* fromWorkbook =
        TranslatedButton("BitBtnImportFromExcel", "Contacts from Excel file", page);
    connect(fromWorkbook, &QPushButton::clicked, this,
            &TFormContactManager::BitBtnImportFromExcelClick);
    layout->insertWidget(1, fromWorkbook, 0, Qt::AlignHCenter);
    auto* fromEmails = TranslatedButton("BitBtnImportFromEmails",
                                        "E-mail addresses from Outlook address book and messages",
                                        page);
    connect(fromEmails, &QPushButton::clicked, this,
            &TFormContactManager::BitBtnImportFromEmailsClick);
    layout->insertWidget(2, fromEmails, 0, Qt::AlignHCenter);
    auto* fromService = TranslatedButton("BitBtnImportFromVeltrano", "From Veltrano contacts", page);
    connect(fromService, &QPushButton::clicked, this,
            [this] { m_internetPage->ImportFromOnlineGroup(QCursor::pos()); });
    layout->insertWidget(3, fromService, 0, Qt::AlignHCenter);
    m_programCopyBox = new ProgramCopyBox(page);
    layout->insertWidget(4, m_programCopyBox);

    m_exit = TranslatedButton("BitBtnExit", "E X I T", page);
    m_exit->setMinimumWidth(160);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(m_exit, 0, Qt::AlignHCenter);
    // The splash picture and Exit start hidden; setSplashControlsVisible shows them when they are
    // wanted.
    setSplashControlsVisible(false);
    return page;
}

QWidget* TFormContactManager::buildSetupPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetSetupPrincipal"));
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    m_pageControlHelp = pageControl("PageControlHelp", page, m_tabsStyle);
    auto* subSetup = new QVBoxLayout(addPage(m_pageControlHelp, "TabSheetSubSetup", "Setup"));
    subSetup->addWidget(m_language->createControls(subSetup->parentWidget()));
    m_colors = new ColorChoice(subSetup->parentWidget());
    connect(m_colors, &ColorChoice::colorChosen, this, &TFormContactManager::setWindowColor);
    subSetup->addWidget(m_colors);
    m_intranetServerPanel = new IntranetServerPanel(m_settings, m_clock, subSetup->parentWidget());
    subSetup->addWidget(m_intranetServerPanel);
    m_mailClient = new MailClientChoice(subSetup->parentWidget());
    subSetup->addWidget(m_mailClient);
    subSetup->addStretch(1);
    m_backupPage = new BackupPage(m_settings, m_pageControlHelp);
    m_pageControlHelp->addTab(m_backupPage, TranslateText(QStringLiteral("Database backup")));
    // The erase buttons are appended to the backup page's column, below that page's own controls.
    m_backupPage->column()->addWidget(buildEraseControls(m_backupPage));
    BuildSetupHelpPage(addPage(m_pageControlHelp, "TabSheet26", "Help"));
    BuildAboutPage(addPage(m_pageControlHelp, "TabSheetSetupAbout", "About"));
    layout->addWidget(m_pageControlHelp);
    return page;
}

void TFormContactManager::setWindowColor(int storedColor)
{
    // Stores the colour code, turns it into a colour with WindowColor::fromStored and makes it the
    // window's palette colour; pages that fill their background take it up. The null check lets
    // this run before the Setup page has built m_colors.
    m_settings.windowColor = storedColor;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WindowColor::fromStored(storedColor));
    setPalette(palette);
    setAutoFillBackground(true);
    if (m_colors)
        m_colors->showColor(storedColor);
}

void TFormContactManager::toggleViewsMaximized()
{
    // Hiding the two other page controls leaves the browsing tabs the whole grid. The button and
    // the menu item both flip their captions between the two states.
    m_viewsMaximized = !m_viewsMaximized;
    m_pageControl1->setVisible(!m_viewsMaximized);
    m_pageControlTopLeft->setVisible(!m_viewsMaximized);
    m_buttonMaxMin->setText(
        TranslateText(m_viewsMaximized ? QStringLiteral("Med") : QStringLiteral("Max")));
    m_maximizeItem->setText(TranslateText(m_viewsMaximized ? QStringLiteral("Spli&t desktop")
                                                           : QStringLiteral("&Maximize")));
}

void TFormContactManager::setSplashControlsVisible(bool visible)
{
    m_splashSmall->setVisible(visible);
    m_exit->setVisible(visible);
}

bool TFormContactManager::splashControlsVisible() const
{
    // isHidden is used rather than isVisible, so the answer does not depend on whether the window
    // itself is shown yet.
    return !m_splashSmall->isHidden();
}

void TFormContactManager::firstPages()
{
    // Every tab widget under the window, nested ones included, goes back to its first tab.
    for (QTabWidget* pages : findChildren<QTabWidget*>())
        pages->setCurrentIndex(0);
}

void TFormContactManager::LoadSettings(const StartupSeams& seams)
{
    // The first tabs are chosen before the settings file is read, so saved page indexes can then
    // override them.
    m_lifecycle.RebuildIndexesInBackground();
    firstPages();

    m_settings.backupDirectory = ProgramDirectory::defaultBackupDirectory();
    // The result of mkpath is not used; the exists check that follows decides. If the directory
    // still does not exist, a backup is run instead. Otherwise the settings file is read and
    // applied only when readSettingsFile returns a value.
    QDir().mkpath(m_settings.backupDirectory);
    if (!QDir(m_settings.backupDirectory).exists()) {
        m_backupPage->runBackup();
    } else if (const auto loaded = readSettingsFile(
                   ProgramDirectory::filePath(ProgramDirectory::SettingsFileName), m_settings)) {
        applyLoadedSettings(*loaded, seams);
    }
    m_backupPage->showSettings();
    m_mailClient->showSaved();
    // The tour builder is optional in the seams and runs only when it is set.
    if (seams.BuildTours)
        seams.BuildTours();
    // Only the name "Portuguese" switches the language; any other stored name leaves the starting
    // language.
    if (m_settings.languageName == QLatin1String("Portuguese"))
        m_language->choosePortuguese();
}

void TFormContactManager::applyLoadedSettings(const VeltranoSettings& loaded,
                                              const StartupSeams& seams)
{
    // The whole struct is replaced, so every field, the backup directory included, now comes from
    // the file.
    m_settings = loaded;
    m_internetPage->setUserName(loaded.serviceUserName);
    m_pageControlGridsPhotos->setCurrentIndex(loaded.browsingPage);
    m_pageControl1->setCurrentIndex(loaded.mainPage);
    if (seams.ApplyServerSettings)
        seams.ApplyServerSettings(loaded);
    // setWindowColor runs last, so its stored colour is written again into the m_settings that was
    // just replaced.
    setWindowColor(loaded.windowColor);
}

VeltranoSettings TFormContactManager::currentSettings() const
{
    // m_settings is copied, and the fields that live in widgets are taken from them: the language,
    // the browsing and main tabs, and the service user name.
    VeltranoSettings current = m_settings;
    current.languageName = CurrentLanguageName();
    current.browsingPage = m_pageControlGridsPhotos->currentIndex();
    current.mainPage = m_pageControl1->currentIndex();
    current.serviceUserName = m_internetPage->userName();
    return current;
}

bool TFormContactManager::SaveSettings() const
{
    return writeSettingsFile(ProgramDirectory::filePath(ProgramDirectory::SettingsFileName),
                             currentSettings());
}

bool TFormContactManager::acceptClose()
{
    // A close while the views are maximized only restores the split layout and is refused; the
    // next close goes on.
    if (m_viewsMaximized) {
        toggleViewsMaximized();
        return false;
    }
    // The closing flag is set before the backup is finished. An automatic backup then runs if
    // AutomaticBackupDue says one is due for today's date.
    ProgramState::ClosingInProgress = true;
    // A backup still running ends, and is booked, before the settings are written.
    m_backupPage->finishRunningBackup();
    if (AutomaticBackupDue(m_settings, m_clock.now().date()))
        m_backupPage->runBackup();
    return true;
}

void TFormContactManager::finishClose()
{
    // m_formClosed is set first, so a close event that arrives during the save or the formClosed
    // handlers is accepted without running all this again.
    m_formClosed = true;
    if (!SaveSettings() && m_prompter)
        m_prompter->error(TranslateText(QStringLiteral("The settings file could not be written:")) +
                          QLatin1Char('\n') +
                          ProgramDirectory::filePath(ProgramDirectory::SettingsFileName));
    emit formClosed();
}

void TFormContactManager::closeEvent(QCloseEvent* event)
{
    // Once finishClose has run, any later close is accepted at once.
    if (m_formClosed) {
        event->accept();
        return;
    }
    if (!acceptClose()) {
        event->ignore();
        return;
    }
    event->accept();
    finishClose();
}

void TFormContactManager::closeForTermination()
{
    restoreSplitLayout();
    // close() goes through closeEvent, so acceptClose and finishClose still run on this path.
    close();
}
