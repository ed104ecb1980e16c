#pragma once

#include "ContactLifecycle.h"
#include "ContactSearch.h"
#include "PeopleLinks.h"
#include "ControlsDetached.h"
#include "ImportSummary.h"
#include "MailHarvest.h"
#include "OutgoingMessage.h"
#include "PictureImport.h"
#include "SettingsFile.h"
#include "ViewsHost.h"

#include <QMainWindow>
#include <optional>

class BrowsingViews;
class Clock;
class ContactPage;
class ContactSnapshots;
class ContactTables;
class MailClientChoice;
class BackupPage;
class IntranetServerPanel;
class ColorChoice;
class DatabaseBackup;
class GroupsPage;
class ImportPanel;
class InternetPage;
class ProgramCopy;
class ProgramCopyBox;
class QGridLayout;
class TFormImportExportFromExcel;
class TFormTakePicture;
class TFormPhotosEmail;
class QCheckBox;
class LanguageChoice;
class PrintPage;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class TFormSlideShow;
class LinksPage;
class Prompter;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QStyle;
class QTabWidget;
class SearchPage;
struct StartupSeams;

// The program's main window: the option pages on the left, the operation pages at the top
// right and the contact views below them.
class TFormContactManager : public QMainWindow, private ContactLifecycleView, private ViewsHost {
    Q_OBJECT
public:
    TFormContactManager(ContactTables& tables, ContactSnapshots& snapshots, const Clock& clock,
                        QWidget* parent = nullptr);

    // Reads the settings file during start-up and prepares the window from it.
    void LoadSettings(const StartupSeams& seams);
    // Writes the settings file; answers whether it reached the disk.
    bool SaveSettings() const;
    // The settings as they stand: the window's own controls plus the values other windows
    // keep here until they take them over.
    VeltranoSettings currentSettings() const;
    VeltranoSettings& settings() { return m_settings; }

    // Backs up and restores by hand, at close and at start-up.
    void setDatabaseBackup(DatabaseBackup* backup);
    void setProgramCopy(ProgramCopy* copy);
    BackupPage& backupPage() { return *m_backupPage; }
    IntranetServerPanel& intranetServerPanel() { return *m_intranetServerPanel; }
    InternetPage& internetPage() { return *m_internetPage; }
    void setPrompter(Prompter* prompter);
    void setImportWindow(TFormImportExportFromExcel* window) { m_importWindow = window; }
    // File > Import > "From text file" and the Import page's button.
    void FromTextFileClick();
    void BitBtnImportFromExcelClick();
    // File > "Export to CSV" and the "All" page's "CSV file": writes the shown rows to a file
    // the user names, then says how many went where.
    void ExportToCSVClick();
    void BitBtnExportToExcelClick();
    // File > Import > "vCard file": the cards of a file the user picks become contacts of the
    // group named after the file. File > Export > "vCard file": the contacts of the shown rows
    // go to a file the user names, one card each.
    void FromVCardFileClick();
    void ExportToVCardClick();
    // The Import page's e-mail addresses button and File > Import > "From received e-mails":
    // the senders of the address book or of the received messages become contacts.
    void BitBtnImportFromEmailsClick();
    ContactSearch& search() { return m_search; }
    ContactLifecycle& lifecycle() { return m_lifecycle; }
    PeopleLinks& peopleLinks() { return m_peopleLinks; }
    PictureImport& pictureImport() { return m_pictureImport; }
    LinksPage& linksPage() { return *m_linksPage; }
    // The folder the picture dialogs open next.
    QString& lastPictureDirectory();
    // The camera window, which the views' "Take picture" opens for the current contact.
    void setTakePictureWindow(TFormTakePicture* window);
    // The slide-show window, which "Start" and the views' "Slide Show" open.
    void setSlideShowWindow(TFormSlideShow* window);
    PrintPage& printPage() { return *m_printPage; }
    void BitBtnTakePictureClick();
    // The vCard file chosen on the Setup page as the address book.
    QString addressBookFile() const;
    void setWindowColor(int storedColor);
    LanguageChoice& language() { return *m_language; }

    // The e-mail window, which the e-mail buttons and menu items fill and show.
    void setEmailWindow(TFormPhotosEmail* window);
    // Which button asked for a message: the current contact's, the people list's, or another.
    enum class EmailButton { None, OnePhoto, SelectedPeople };
    // Fills the e-mail window with the recipients, the extra recipient and the subject and
    // shows it; with `sendAtOnce` the message goes through the service and the window closes.
    void PrepareEmailFromContacts(EmailButton button, const QString& extraName,
                                  const QString& extraAddress, const QString& subject,
                                  bool sendAtOnce);
    void ButtonToSelectedPeopleClick(EmailButton button);
    void BitBtn13Click();
    void BitBtnBackupAtTopLeftClick();
    // Sends the e-mail window's attachments to the service, which files them in the group.
    void UploadFilesToOnlineGroup(const QString& group);
    // The tours' titles, in order, for the tour choice of the "Help" page.
    void setTourTitles(const QStringList& titles);

    // Toggles between the split layout and the views over the whole window.
    void toggleViewsMaximized();
    bool viewsMaximized() const { return m_viewsMaximized; }

    // The small splash picture and "E X I T" on the Import page.
    void setSplashControlsVisible(bool visible);
    bool splashControlsVisible() const;

    // A termination request: closes as the user would, the maximised views notwithstanding.
    void closeForTermination();

signals:
    // The small splash picture was clicked: show the splash again.
    void splashReshowRequested();
    // The close was accepted and the settings written.
    void formClosed();
    // "Manage People, Places and Events": the people window is to be shown.
    void peopleWindowWanted();
    // Help > "Main" or the help button: the help window is to be shown on its first page.
    void helpWindowWanted();
    // Help > "Wizards": the help window is to be shown on the tours' page.
    void tourButtonsWanted();
    // A start button or the tour choice: the tour at this position is to start.
    void tourWanted(int tour);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What the contact rules show in this window.
    void setContactCaptions(const QString& addCaption, const QString& deleteCaption) override;
    void UpdateStatusLine() override;
    SearchCriteria searchCriteria() const override;
    QString shownGroup() const override;
    void searchFinished() override;
    void refillSearchLists(const SearchLists& lists) override;
    void membershipScrolled() override;
    void resultChanged() override;
    void letEventsThrough() override;
    void saveRefused(const QString& reason) override;

    // What the views ask of the window.
    ViewMode viewMode() const override;
    bool contactPageBeside() const override;

    void buildPages();
    void buildContactPair(QWidget* onePage);
    void buildHelpPage(QWidget* helpPage);
    void connectTourStarts();
    void buildMenu();
    void buildShortcuts();
    void openFirstMenu();
    QWidget* buildImportPage();
    QWidget* buildSetupPage();
    QWidget* buildEraseControls(QWidget* parent);
    void buildAllPage(QWidget* allPage);
    void buildImportPanel(QGridLayout* grid);
    void connectPages();
    QWidget* buildPrintPage();
    void buildSlideShowPage(QWidget* page);
    void connectPresentation();
    void connectImportPanel();
    void connectPictureImport();
    void connectInternetPage();
    void connectEmail();
    MailRecipient currentRowRecipient() const;
    // Whether the window may close now; a backup that is due runs here.
    bool acceptClose();
    // Writes the settings and announces the close.
    void finishClose();
    using SenderImport = std::function<HarvestResult(MailHarvest&, const HarvestHooks&)>;
    void harvestReceivedMessages();
    void importAddressBookSenders();
    HarvestResult runSenderImport(SenderSource source, const SenderImport& import);
    void applyLoadedSettings(const VeltranoSettings& loaded, const StartupSeams& seams);
    void firstPages();

private slots:
    // What the pages and the views ask the window to do.
    void showContactPage();
    void showSearchPage();
    void showGroupsPage();
    void showContactPageBesideViews();
    void showColorChoice();
    // Leaves the maximised views for the split layout.
    void restoreSplitLayout();
    void focusViews();
    void requestSplashAgain();
    // The views let go of the membership table while the import panel is up.
    void detachViewsForImport();
    void reattachViewsAfterImport();
    void refreshSearchLists();
    // "Remove all" deletes every shown row, one at a time, until done or "STOP" is pressed.
    void removeAllShownRows();
    // Tells where an export wrote how many rows, or why it failed.
    void reportExport(const QString& error, int rows, const QString& path);

private:
    ContactTables& m_tables;
    const Clock& m_clock;
    LanguageChoice* m_language;
    QStyle* m_tabsStyle; // the main window's tab bars, padded to fit a small screen
    VeltranoSettings m_settings;
    ContactSearch m_search;
    ContactLifecycle m_lifecycle;
    PictureImport m_pictureImport;
    PeopleLinks m_peopleLinks;
    ContactPage* m_contactPage = nullptr;
    SearchPage* m_searchPage = nullptr;
    GroupsPage* m_groupsPage = nullptr;
    LinksPage* m_linksPage = nullptr;
    ImportPanel* m_importPanel = nullptr;
    std::optional<ControlsDetached> m_viewsDetachedForImport;
    ColorChoice* m_colors = nullptr;
    MailClientChoice* m_mailClient = nullptr;
    BackupPage* m_backupPage = nullptr;
    IntranetServerPanel* m_intranetServerPanel = nullptr;
    InternetPage* m_internetPage = nullptr;
    ProgramCopyBox* m_programCopyBox = nullptr;
    QPushButton* m_removeAll = nullptr;
    bool m_removingAll = false;
    bool m_stopRemovingAll = false;
    TFormImportExportFromExcel* m_importWindow = nullptr;
    TFormTakePicture* m_takePicture = nullptr;
    TFormPhotosEmail* m_emailWindow = nullptr;
    QCheckBox* m_emailToWork = nullptr;
    PrintPage* m_printPage = nullptr;
    TFormSlideShow* m_slideShow = nullptr;
    QButtonGroup* m_classicOrAnimation = nullptr;
    QLineEdit* m_editSeconds = nullptr;
    Prompter* m_prompter = nullptr;
    BrowsingViews* m_views = nullptr;
    bool m_viewsMaximized = false;
    bool m_formClosed = false;

    QComboBox* m_tourChoice = nullptr;
    QTabWidget* m_pageControl1 = nullptr;
    QTabWidget* m_pageControlTopLeft = nullptr;
    QTabWidget* m_pageControlGridsPhotos = nullptr;
    QTabWidget* m_pageControlHelp = nullptr;
    QScrollBar* m_scrollBar1 = nullptr;
    QPushButton* m_buttonMaxMin = nullptr;
    QLabel* m_splashSmall = nullptr;
    QPushButton* m_exit = nullptr;
    QAction* m_maximizeItem = nullptr;
};
