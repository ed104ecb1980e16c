// How the main window's pages, views and import panel reach each other, and the window-level
// steps they ask it for.
#include "FormContactManager.h"

#include "BrowsingViews.h"
#include "ContactPage.h"
#include "ContactTables.h"
#include "GroupsPage.h"
#include "ImportPanel.h"
#include "InternetPage.h"
#include "LanguageChoice.h"
#include "LinksPage.h"
#include "SearchPage.h"
#include "TranslateText.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QTabWidget>
#include <memory>

// The pages and the views ask each other, and the window, for what they cannot do themselves.
void TFormContactManager::connectPages()
{
    connect(m_contactPage, &ContactPage::pageShowWanted, this,
            &TFormContactManager::showContactPage);
    connect(m_contactPage, &ContactPage::layoutRestoreWanted, this,
            &TFormContactManager::restoreSplitLayout);
    connect(m_contactPage, &ContactPage::viewsFocusWanted, this, &TFormContactManager::focusViews);

    connect(m_searchPage, &SearchPage::pageShowWanted, this, &TFormContactManager::showSearchPage);
    connect(m_searchPage, &SearchPage::groupViewLeaveWanted, m_groupsPage,
            &GroupsPage::leaveGroupView);

    connect(m_groupsPage, &GroupsPage::layoutRestoreWanted, this,
            &TFormContactManager::restoreSplitLayout);
    connect(m_groupsPage, &GroupsPage::pageShowWanted, this, &TFormContactManager::showGroupsPage);
    connect(m_groupsPage, &GroupsPage::searchViewLeaveWanted, m_searchPage,
            &SearchPage::leaveSearchView);
    connect(m_groupsPage, &GroupsPage::statusRefreshWanted, m_views, &BrowsingViews::showStatus);
    connect(m_language, &LanguageChoice::switched, m_views, &BrowsingViews::languageSwitched);
    connect(m_groupsPage, &GroupsPage::viewsFocusWanted, this, &TFormContactManager::focusViews);

    connect(m_views, &BrowsingViews::contactPageWanted, this,
            &TFormContactManager::showContactPageBesideViews);
    connect(m_views, &BrowsingViews::joinOrRemoveWanted, m_groupsPage,
            &GroupsPage::joinOrRemoveCurrent);
    connect(m_linksPage, &LinksPage::viewsFocusWanted, this, &TFormContactManager::focusViews);
    connect(m_linksPage, &LinksPage::peopleWindowWanted, this,
            &TFormContactManager::peopleWindowWanted);
    m_peopleLinks.searchEntryAdded = [this](const PeopleSearchEntry& entry) {
        m_searchPage->addPeopleEntry(entry);
    };

    // A panel dropped on the Groups page joins the page's group.
    m_views->addDropTarget(m_groupsPage, *m_groupsPage);
}

// While the import panel is up the views let go of the membership table; the search lists
// follow what the import brought in before the pages come back.
void TFormContactManager::connectImportPanel()
{
    connect(m_importPanel, &ImportPanel::viewsDetachWanted, this,
            &TFormContactManager::detachViewsForImport);
    connect(m_importPanel, &ImportPanel::searchListsRefreshWanted, this,
            &TFormContactManager::refreshSearchLists);
    connect(m_importPanel, &ImportPanel::viewsAttachWanted, this,
            &TFormContactManager::reattachViewsAfterImport);
}

// Picture imports save contacts behind the Contact page's back and run long in bulk.
void TFormContactManager::connectPictureImport()
{
    m_pictureImport.hooks.contactPosted = [this] {
        Table& memberships = m_tables.ClientDataSetNamesGroups;
        if (memberships.isEditing())
            memberships.post();
        ReopenTable(memberships);
    };
    // While a picture loads, the caption names it.
    auto captionBeforeLoading = std::make_shared<QString>();
    m_pictureImport.hooks.showLoading = [this, captionBeforeLoading](const QString& fileName) {
        *captionBeforeLoading = windowTitle();
        setWindowTitle(TranslateText(QStringLiteral("Loading the picture")) + QLatin1Char(' ') +
                       QFileInfo(fileName).fileName());
    };
    m_pictureImport.hooks.loadingDone = [this, captionBeforeLoading] {
        setWindowTitle(*captionBeforeLoading);
    };
    m_pictureImport.hooks.letEventsThrough = [this] {
        if (m_importPanel->isVisible())
            m_importPanel->showCounts();
        letEventsThrough();
    };
}

void TFormContactManager::showContactPage()
{
    m_pageControl1->setCurrentWidget(m_contactPage);
}

void TFormContactManager::showSearchPage()
{
    m_pageControl1->setCurrentWidget(m_searchPage);
}

void TFormContactManager::showGroupsPage()
{
    m_pageControlTopLeft->setCurrentWidget(m_groupsPage);
}

void TFormContactManager::showContactPageBesideViews()
{
    restoreSplitLayout();
    showContactPage();
}

// Preferences > Colors: the Setup page's colour box, beside the views.
void TFormContactManager::showColorChoice()
{
    restoreSplitLayout();
    m_pageControl1->setCurrentWidget(
        m_pageControl1->findChild<QWidget*>(QStringLiteral("TabSheetSetupPrincipal")));
    m_pageControlHelp->setCurrentIndex(0);
}

void TFormContactManager::restoreSplitLayout()
{
    if (m_viewsMaximized)
        toggleViewsMaximized();
}

// The first control of the shown view, or the views' tabs while the page is empty.
void TFormContactManager::focusViews()
{
    QWidget* target = m_pageControlGridsPhotos;
    if (QWidget* page = m_pageControlGridsPhotos->currentWidget())
        for (QWidget* child : page->findChildren<QWidget*>())
            if (child->focusPolicy() != Qt::NoFocus && child->isVisible()) {
                target = child;
                break;
            }
    target->setFocus();
}

// The small splash picture was clicked: it and "E X I T" make way for the splash.
void TFormContactManager::requestSplashAgain()
{
    setSplashControlsVisible(false);
    emit splashReshowRequested();
}

void TFormContactManager::detachViewsForImport()
{
    m_viewsDetachedForImport.emplace(m_tables.ClientDataSetNamesGroups);
}

void TFormContactManager::reattachViewsAfterImport()
{
    m_viewsDetachedForImport.reset();
    ReopenTable(m_tables.ClientDataSetNamesGroups);
}

void TFormContactManager::refreshSearchLists()
{
    m_lifecycle.FillSearchLists();
}

ViewMode TFormContactManager::viewMode() const
{
    return ViewMode{m_groupsPage->groupView(), m_groupsPage->groupText(),
                    m_searchPage->searchView(), m_lifecycle.indexBuildPending()};
}

bool TFormContactManager::contactPageBeside() const
{
    return !m_viewsMaximized && m_pageControl1->currentWidget() == m_contactPage;
}

// "Show group on the right": the online group's local folder in the group view.
void TFormContactManager::connectInternetPage()
{
    connect(m_internetPage, &InternetPage::localGroupWanted, this, [this](const QString& folder) {
        restoreSplitLayout();
        showGroupsPage();
        if (auto* albums = m_groupsPage->findChild<QComboBox*>(QStringLiteral("ComboBoxAlbums")))
            albums->setEditText(folder);
    });
    connect(m_internetPage, &InternetPage::internetPageWanted, this, [this] {
        restoreSplitLayout();
        m_pageControl1->setCurrentWidget(m_internetPage);
    });
    connect(m_internetPage, &InternetPage::contactEmailWanted, this, [this] {
        restoreSplitLayout();
        showContactPage();
        if (auto* edit = m_contactPage->findChild<QWidget*>(QStringLiteral("DBEditEmailAddress")))
            edit->setFocus();
    });
    // The views' menu items of the online service.
    const auto item = [this](const char* name, auto handler) {
        if (auto* action = findChild<QAction*>(QLatin1String(name)))
            connect(action, &QAction::triggered, m_internetPage, handler);
    };
    item("ExportToVeltranoGroup1", [this] { m_internetPage->exportCurrentContact(); });
    item("ImportFromVeltrano1", [this] { m_internetPage->ImportDataByEmail(); });
    connect(m_contactPage, &ContactPage::importByEmailWanted, m_internetPage,
            &InternetPage::ImportDataByEmail);
    item("Thiscontact1", [this] { m_internetPage->EnsureServiceLogin(); });
    item("Allcontacts1", [this] { m_internetPage->EnsureServiceLogin(); });
}
