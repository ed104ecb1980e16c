/*
 * Builds the fixed table of guided tours that the tour guide plays. A small builder, TourList,
 * appends tours and their steps in order. Each add call fills one TourStep and hands it back, so
 * the caller can set further conditions on it, such as a box to check or an action to wait for.
 * One function per tour adds that tour's title and steps. GuidedTours calls them in the order of
 * the TourNumber constants, so a tour's position in the returned list is the number that action
 * buttons and start controls use.
 */
#include "GuidedTours.h"

#include <QtGlobal>

namespace {

// Fills the list tour by tour; each step comes back to be given its conditions.
class TourList {
public:
    // A new tour starts with no steps, and every later addStep appends to it, so a tour must be
    // added before its first step.
    void addTour(const char* title) { m_tours.append(Tour{QString::fromUtf8(title), {}}); }

    // Fills one step from its texts and action, appends it to the last tour and returns a
    // reference into the list. Callers set extra fields through that reference at once, before
    // another step is added, since a further append may move the stored steps.
    TourStep& addStep(const char* message, const char* pointedControl = "",
                      int actionTour = -1, const char* actionCaption = "")
    {
        TourStep step;
        step.message = QString::fromUtf8(message);
        // Control names are taken as Latin-1 object names, while the message and caption are read
        // as UTF-8 text to be translated later.
        step.pointedControl = QString::fromLatin1(pointedControl);
        step.actionTour = actionTour;
        step.actionCaption = QString::fromUtf8(actionCaption);
        // An action button needs both its caption and what it runs.
        if (step.actionCaption.isEmpty() != (actionTour < 0))
            qFatal("Assertion failure: the tour step \"%s\" has an action caption without an "
                   "action or an action without a caption",
                   message);
        // Reached only when the caption and the action agree. For example, "Change colors" with
        // Colors gives false on both sides of the test above, while a caption with the default -1
        // gives false against true and ends in qFatal.
        m_tours.last().steps.append(step);
        return m_tours.last().steps.last();
    }

    // A step complete once the page control shows its pointed page.
    TourStep& addChoosePage(const char* message, const char* page, const char* pageControl)
    {
        // The page is the pointed control, so it blinks, and pageToChoose names the tab widget.
        // VerifyStep counts the step done once that widget's current page is the pointed one, so
        // ShowStep passes the step by itself when the page is already open.
        TourStep& step = addStep(message, page);
        step.pageToChoose = QString::fromLatin1(pageControl);
        return step;
    }

    // A step that shows its pointed page itself.
    TourStep& addShowPage(const char* message, const char* page, const char* pageControl,
                          int actionTour = -1, const char* actionCaption = "")
    {
        // Such a step names only a page control to switch and sets no condition, so VerifyStep has
        // nothing to test. The completion timer never moves it on, and the user goes on with Next.
        TourStep& step = addStep(message, page, actionTour, actionCaption);
        step.pageControlToSwitch = QString::fromLatin1(pageControl);
        return step;
    }

    // Returns a copy of the whole table; the builder is a local in GuidedTours and is dropped
    // afterwards.
    QList<Tour> tours() const { return m_tours; }

private:
    QList<Tour> m_tours;
};

using namespace TourNumber;

// Tour 0. Its last step carries the action button to the Colors tour; when that tour ends, the
// guide comes back to this step.
void introduction(TourList& list)
{
    list.addTour("Introduction of the ViRiDaDe assistant");
    list.addStep("Hello, I'm Viridade!", "SpeedButtonViRiDaDe");
    list.addStep("It is short for Doza Viz Iv Ovadavi");
    list.addStep("I won't do things for you but I'll show you how to go around");
    list.addStep("For Instance, I can show you how to change the program colors!", "", Colors,
                 "Change colors");
}

// Tour 1. It walks through the pages of three tab widgets and selects each page itself as its step
// is shown. Three steps offer action buttons to the Import, Search and Account tours.
void overview(TourList& list)
{
    list.addTour("An overview of Veltrano Contact Manager");
    // Each tab widget is named once and shared by the steps that switch its pages.
    const char* main = "PageControl1";
    list.addShowPage("Here is where you can add contacts to the database", "TabSheetImport", main,
                     Import, "How to Import images");
    list.addShowPage("Here you can search for the contacts you want", "TabSheetSearch", main,
                     Search, "Search for contacts");
    list.addShowPage("To create, manage and edit a contact here is the page",
                     "TabSheetContactData", main);
    list.addShowPage("To attribute keywords to contacts come here", "TabSheetLinks", main);
    list.addShowPage("The Veltrano internet possibilities start here", "TabSheetVeltrano", main,
                     Account, "How to create an internet account");
    list.addShowPage("Here you can change language, backup your data and setup an Intranet!",
                     "TabSheetSetupPrincipal", main);
    const char* views = "PageControlGridsPhotos";
    list.addShowPage("You can view the contacts in a pane", "TabSheetView1", views);
    list.addShowPage("Have a view with big images", "TabSheetViewRename", views);
    list.addShowPage("This is a view with smaller images", "TabSheetView2", views);
    list.addShowPage("These are called thumbnails and are fast to display", "TabSheetView3",
                     views);
    list.addShowPage("Of course, we did not forget a simple list view.", "TabSheetListPhotos",
                     views);
    list.addShowPage("And for e-mail addresses, here is another list view.",
                     "TabSheetEmailsList", views);
    const char* topLeft = "PageControlTopLeft";
    list.addShowPage("This is where I, ViRiDaDe, live!", "TabSheetViRiDaDe", topLeft);
    list.addShowPage("Here are some operations on all viewable contacts", "TabSheetAll", topLeft);
    list.addShowPage("These are operations on the selected contact", "TabSheetOne", topLeft);
    list.addShowPage("Different layouts to print the contacts", "TabSheetPrint", topLeft);
    list.addShowPage("Using this page you can create and organize contact groups",
                     "TabSheetAlbums", topLeft);
    list.addShowPage("The slide show page is always useful and even fun.", "TabSheetSlideShow",
                     topLeft);
    list.addShowPage("Use this page to help you navigate through the database", "TabSheetBrowse",
                     topLeft);
}

// Tour 2. Worked example: if the Import tab is already current when the tour starts, the first
// step's check holds. ShowStep sees no action caption and a later step, and moves straight on to
// the text-file button.
void import(TourList& list)
{
    list.addTour("How to import contacts from different sources");
    list.addChoosePage("Choose the Import main tab", "TabSheetImport", "PageControl1");
    list.addStep("You can import contacts from a text file", "BitBtnFromTextFile");
    list.addStep("You can import a single image", "BitBtnImportOneImage");
    list.addStep("You can import from e-mails you have received", "BitBtnImportFromEmails");
    list.addStep("You can Import from your Veltrano account", "BitBtnImportFromVeltrano", Account,
                 "Open a Veltrano account");
}

// Tour 3 uses two choose-page steps in a row, first the main tab and then the sub-tab inside it.
// Each is passed as soon as its page is current, and the last step stays until Finish or Return.
void colors(TourList& list)
{
    list.addTour("How to change the colors of the program");
    list.addChoosePage("Choose the setup main tab", "TabSheetSetupPrincipal", "PageControl1");
    list.addChoosePage("Choose setup sub-tab", "TabSheetSubSetup", "PageControlHelp");
    list.addStep("You can now choose the color you like best", "GroupBoxColors");
}

// Tour 4 shares its first two steps with the Colors tour and then asks for a box to be checked.
void intranet(TourList& list)
{
    list.addTour("How to enable an Intranet");
    list.addChoosePage("Choose the setup main tab", "TabSheetSetupPrincipal", "PageControl1");
    list.addChoosePage("Choose setup sub-tab", "TabSheetSubSetup", "PageControlHelp");
    // The box to check is the blinking control itself. Once it is checked, the 100 ms completion
    // timer sees the condition hold and calls Next.
    list.addStep("Check the box to activate your Intranet", "CheckBoxEnableServerFunctions")
        .boxToCheck = QStringLiteral("CheckBoxEnableServerFunctions");
    // The last step has no condition, so pressing Finish or Return ends the tour at once.
    list.addStep("Having alreay an Internet server can change this port", "EditPort");
}

// Tour 5. It mixes every kind of condition: an action to wait for, a text to fill and a box to
// check.
void groups(TourList& list)
{
    list.addTour("How to organize contacts in groups");
    list.addChoosePage("Choose the Album tab", "TabSheetAlbums", "PageControlTopLeft");
    // Done once ProgramState::LastAction holds exactly this text; until then the step stays and
    // keeps blinking.
    list.addStep("Click on the New Album button", "BitBtnNewAlbum").requiredAction =
        QStringLiteral("Clicked New Album Button");
    // A text to fill is checked only when the user presses Next, never by the timer. This step
    // therefore waits for Next and then warns while the combo box's current text is blank.
    list.addStep("Write the name of the group to create", "ComboBoxAlbums").firstTextToFill =
        QStringLiteral("ComboBoxAlbums");
    // These three steps have action buttons, so ShowStep never passes them by itself.
    list.addStep("Now you can add to the new group the selected contact...",
                 "BitBtnAddSelectedToAlbum", Search, "Search for contacts");
    list.addStep("... add all the contacts up to the selected one...", "BitBtnAddUntilCursor",
                 Search, "Search for contacts");
    list.addStep("... or add all the contacts starting from the selected one.",
                 "BitBtnJuntarTodas", Search, "Search for contacts");
    // No completion timer runs on this last step. Finish or Return is refused with a warning until
    // the box is checked.
    list.addStep("Finally you can see the contacts that you added to the group.",
                 "CheckBoxShowAlbum")
        .boxToCheck = QStringLiteral("CheckBoxShowAlbum");
}

// Tour 6. After the Search tab is chosen, four show-page steps open each sub-page in turn.
void search(TourList& list)
{
    list.addTour("How to Search for contacts");
    list.addChoosePage("Choose the Search tab", "TabSheetSearch", "PageControl1");
    const char* pages = "PageControlDirectories";
    list.addShowPage("Search by the Folders where contacts are in", "TabSheetSearchFolders",
                     pages);
    list.addShowPage("Or by the Links (keywords) you created to the contacts",
                     "TabSheetSearchLinks", pages);
    list.addShowPage("Or if you know more or less their Dates", "TabSheetSearchDate", pages);
    list.addShowPage("Here are some more fields you can use to search", "TabSheetOtherSearch",
                     pages);
    list.addStep("Of course, you can search by the name of the contacts!", "EditSearchName");
    list.addStep("To view all contacts just clear all the search criteria", "Button9");
}

// Tour 7. It starts with a step that points at nothing and only offers the Search tour, so the
// user can select a contact first.
void links(TourList& list)
{
    list.addTour("How to index contacts for later search");
    list.addStep("Select the contact you want to index", "", Search, "Search for contacts");
    list.addChoosePage("Choose the Links tab", "TabSheetLinks", "PageControl1");
    const char* pages = "PageControlLinksOptions";
    list.addShowPage("You can say how reliable the contact info is", "TabSheetSourceReliability",
                     pages);
    list.addShowPage("You can say on what event you got the contact", "TabSheetOptionsEvent",
                     pages);
    list.addShowPage("You can say what is your relation to the contact", "TabSheetLinksPeople",
                     pages);
    list.addShowPage("Or you can link to items that you want to define", "TabSheetListPeople",
                     pages);
    list.addStep("Clicking here you can more easily add new the items to your list",
                 "ButtonManagePeople");
    // This step points at a page of another tab widget but does not switch to it. ShowStep selects
    // pages only of pageControlToSwitch, which is empty here.
    list.addStep("After establishing these links you can use them when searching for contacts",
                 "TabSheetSearch", Search, "Search for contacts");
}

// Tour 8. Its second step is the last one, so Finish or Return waits until LastAction equals the
// expected text.
void account(TourList& list)
{
    list.addTour("How to open a free Veltrano account");
    list.addChoosePage("Choose the Internet main tab", "TabSheetVeltrano", "PageControl1");
    list.addStep("Click the New User button", "ButtonNewUser").requiredAction =
        QStringLiteral("Form New User");
}

// Tour 9. Two steps wait for a text to be filled, and two wait for a program action.
void publish(TourList& list)
{
    list.addTour("How to publish contacts on the internet");
    list.addStep("Select the contacts you want to publish to the Internet", "", Search,
                 "Search for contacts");
    list.addChoosePage("Choose the Internet tab", "TabSheetVeltrano", "PageControl1");
    // Both edits use secondTextToFill. Each step carries its own copy, so the field only names the
    // one text this step waits for.
    list.addStep("Write your Veltrano/username", "EditUserVeltrano", Account,
                 "How to create an internet account")
        .secondTextToFill = QStringLiteral("EditUserVeltrano");
    list.addStep("Write your password", "EditPasswordVeltrano").secondTextToFill =
        QStringLiteral("EditPasswordVeltrano");
    // Kept as a reference so that two fields can be set on it; it is used before the next addStep.
    TourStep& login =
        list.addStep("Click the Login button or press the Enter key", "ButtonLoginToVeltrano");
    login.requiredAction = QStringLiteral("User is Logged in");
    // The password edit takes the keyboard focus when this step is shown, which matches the
    // message's offer to press Enter.
    login.focusControl = QStringLiteral("EditPasswordVeltrano");
    list.addStep("Click the Create New Group", "ButtonCreatePhotoAlbumInVeltrano").requiredAction =
        QStringLiteral("New group created");
}

// Tour 10. A step without a pointed control offers the Account tour to users who have no account
// yet.
void internetBackup(TourList& list)
{
    list.addTour("How to backup contacts on the internet");
    list.addStep("Select the contacts you want to backup to the Internet", "", Search,
                 "Search for contacts");
    list.addChoosePage("Choose the All tab at your top left side", "TabSheetAll",
                       "PageControlTopLeft");
    list.addStep("Make sure you already have a Veltrano internet account", "", Account,
                 "How to create an internet account");
    list.addStep("Click the button to backup", "BitBtnBackupAtTopLeft");
}

} // namespace

// The calls must follow the TourNumber order, Introduction through InternetBackup, since action
// buttons find a tour by its index in this list. Swapping two calls would send those buttons to
// the wrong tour.
QList<Tour> GuidedTours()
{
    TourList list;
    introduction(list);
    overview(list);
    import(list);
    colors(list);
    intranet(list);
    groups(list);
    search(list);
    links(list);
    account(list);
    publish(list);
    internetBackup(list);
    return list.tours();
}
