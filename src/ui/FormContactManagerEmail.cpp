// The main window's e-mail: the recipients taken from the current contact, the view and the
// selected people into the e-mail window, and the upload of files into an online group.
#include "FormContactManager.h"

#include "BrowsingViews.h"
#include "ContactPage.h"
#include "ContactTables.h"
#include "ControlsDetached.h"
#include "CurrentRowKept.h"
#include "FormPhotosEmail.h"
#include "InternetPage.h"
#include "Prompter.h"
#include "SearchPage.h"
#include "ServiceSettings.h"
#include "TableError.h"
#include "TextHelpers.h"
#include "TranslateText.h"
#include "UiLog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>
#include <QSet>

namespace {

// Shows the wait cursor for as long as the object lives; the destructor puts the previous cursor
// back even when the scope is left early or by an exception.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Routes each e-mail trigger to ButtonToSelectedPeopleClick with the button that picks the
// recipients: the contact page, the views and "Tothiscontact1" give the current row, the search
// page gives the walk plus the selected people, and "Toallcontacts1" gives the walk alone; a menu
// item not found by that object name is left unconnected.
void TFormContactManager::connectEmail()
{
    connect(m_contactPage, &ContactPage::emailWanted, this,
            [this] { ButtonToSelectedPeopleClick(EmailButton::OnePhoto); });
    connect(m_searchPage, &SearchPage::sendToSelectedPeopleWanted, this,
            [this] { ButtonToSelectedPeopleClick(EmailButton::SelectedPeople); });
    connect(m_views, &BrowsingViews::emailRequested, this,
            [this] { ButtonToSelectedPeopleClick(EmailButton::OnePhoto); });
    if (auto* item = findChild<QAction*>(QStringLiteral("Tothiscontact1")))
        connect(item, &QAction::triggered, this,
                [this] { ButtonToSelectedPeopleClick(EmailButton::OnePhoto); });
    if (auto* item = findChild<QAction*>(QStringLiteral("Toallcontacts1")))
        connect(item, &QAction::triggered, this,
                [this] { ButtonToSelectedPeopleClick(EmailButton::None); });
}

void TFormContactManager::setEmailWindow(TFormPhotosEmail* window)
{
    // Needs m_internetPage and the prompter to exist already. The lambdas read the internet page
    // each time they are called, while the progress value is taken once, here.
    m_emailWindow = window;
    window->centreOn = this;
    window->setPrompter(m_prompter);
    window->progress = m_internetPage->progress;
    window->ensureServiceLogin = [this] { return m_internetPage->EnsureServiceLogin(); };
    window->serviceUserName = [this] { return m_internetPage->userName(); };
    window->serviceSettings = [this] { return m_internetPage->client().settings(); };
    window->addressBookFile = [this] { return addressBookFile(); };
}

// The private address, or the work one when it is preferred or the only one.
MailRecipient TFormContactManager::currentRowRecipient() const
{
    const Table& memberships = m_tables.ClientDataSetNamesGroups;
    const QString home = memberships.asString(QStringLiteral("EmailAddress"));
    const QString work = memberships.asString(QStringLiteral("EmailAddressWork"));
    // With home empty and work "w@x", the work address goes out even if the box is unchecked; with
    // the box checked but work empty, the home address is used.
    const bool toWork = !work.isEmpty() && (m_emailToWork->isChecked() || home.isEmpty());
    return {toWork ? work : home, memberships.asString(QStringLiteral("Name"))};
}

void TFormContactManager::PrepareEmailFromContacts(EmailButton button, const QString& extraName,
                                                   const QString& extraAddress,
                                                   const QString& subject, bool sendAtOnce)
{
    // Before an e-mail window is set, every e-mail button does nothing.
    if (!m_emailWindow)
        return;
    if (sendAtOnce)
        m_emailWindow->close();
    QList<MailRecipient> recipients;
    {
        // The block ends before showWindow, so the wait cursor covers only gathering and filling,
        // not the window's display or the sending.
        const WaitCursor wait;
        Table& memberships = m_tables.ClientDataSetNamesGroups;
        if (button == EmailButton::OnePhoto) {
            // On an empty table recNo is not positive, so no row recipient is added, though an
            // extra address is still added below.
            if (memberships.recNo() > 0)
                recipients << currentRowRecipient();
        } else {
            // The walk below moves the membership cursor; both guards live only for this else
            // branch and are destroyed when it ends.
            const CurrentRowKept kept(memberships);
            const ControlsDetached detached(memberships);
            QSet<QString> seen;
            int walked = 0;
            for (memberships.first(); !memberships.eof(); memberships.next()) {
                // After every 100 rows (first at 100, before the 101st) the user is asked to go
                // on; a "no" keeps the recipients gathered so far. Without a prompter the walk
                // never stops early.
                if (walked > 0 && walked % 100 == 0 && m_prompter &&
                    !m_prompter->question(TranslateText(QStringLiteral("Already ")) +
                                          QString::number(walked) +
                                          TranslateText(QStringLiteral(" contacts. Continue?"))))
                    break;
                ++walked;
                // A contact without a UID is known by its key.
                QString uid = memberships.asString(QStringLiteral("UID"));
                if (uid.isEmpty())
                    uid = QLatin1Char('#') + memberships.asString(QStringLiteral("OrderPhotos"));
                // A contact on several membership rows is added once, with the address of its
                // first row.
                if (seen.contains(uid))
                    continue;
                seen.insert(uid);
                recipients << currentRowRecipient();
            }
        }
        if (!extraAddress.isEmpty())
            recipients.append({extraAddress, extraName});
        if (button == EmailButton::SelectedPeople) {
            // Each pair is taken as (name, address); these are appended without the duplicate
            // check used in the walk.
            for (const auto& person : m_searchPage->selectedPeople())
                recipients.append({person.second, person.first});
        }
        m_emailWindow->addRecipients(recipients);
        m_emailWindow->setSubject(subject);
        m_emailWindow->setBody(QStringLiteral("About Veltrano Contact Manager..."));
    }
    m_emailWindow->showWindow();
    // Sent only after the window has its recipients, subject and body and has been shown.
    if (sendAtOnce)
        m_emailWindow->sendAtOnce();
}

void TFormContactManager::ButtonToSelectedPeopleClick(EmailButton button)
{
    // Pending edits of the contact and its row are saved first, so that they go out.
    for (Table* table : {&m_tables.ClientDataSetPhotos, &m_tables.ClientDataSetNamesGroups}) {
        try {
            if (table->isEditing())
                table->post();
        } catch (const TableError& error) {
            qCWarning(lcUi) << "The contact's edits could not be saved:" << error.message();
            // A failed save discards that table's edit, and the message is still prepared without
            // it.
            table->cancel();
        }
    }
    PrepareEmailFromContacts(button, {}, {}, {}, false);
}

void TFormContactManager::BitBtn13Click()
{
    // Walks every row like "Toallcontacts1", but without first saving pending edits.
    PrepareEmailFromContacts(EmailButton::None, {}, {}, {}, false);
}

void TFormContactManager::BitBtnBackupAtTopLeftClick()
{
    // Nothing is uploaded when the service login fails or is declined.
    if (m_internetPage->EnsureServiceLogin())
        UploadFilesToOnlineGroup(QStringLiteral("Backup"));
}

// The service stores the attachments of a message to the account's own address, sent under
// this recipient name and the subject "Images/<group>", in that online group.
void TFormContactManager::UploadFilesToOnlineGroup(const QString& group)
{
    const ServiceSettings settings = m_internetPage->client().settings();
    // The extra recipient is the account's own address, the simplified user name at the account's
    // mail domain, and the message is sent at once.
    PrepareEmailFromContacts(EmailButton::None,
                             QStringLiteral("Add_files_as_Attachments_and_send_to_VELTRANO"),
                             SimplifyName(m_internetPage->userName()) + QLatin1Char('@') +
                                 settings.accountMailDomain(),
                             QStringLiteral("Images/") + group, true);
    // After sending, the refreshed list is searched for the group; if the list or the group is
    // missing, the method stops and the layout and page stay as they were.
    m_internetPage->RefreshOnlineLists();
    auto* groups = m_internetPage->findChild<QListWidget*>(QStringLiteral("ListBoxPhotoAlbumsInVeltrano"));
    if (!groups)
        return;
    const QList<QListWidgetItem*> found = groups->findItems(group, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    groups->setCurrentItem(found.first());
    groups->scrollToItem(found.first());
    // The split layout comes back first so that the internet page chosen next is visible.
    restoreSplitLayout();
    m_pageControl1->setCurrentWidget(m_internetPage);
}
