// Contacts between the local tables and the online groups: upload, download with the field
// merge, removal from a group and the data found by e-mail address.
#include "InternetPage.h"

#include "AccountAnswers.h"
#include "ContactFields.h"
#include "ContactLifecycle.h"
#include "ContactMerge.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "ControlsDetached.h"
#include "CurrentRowKept.h"
#include "PictureImport.h"
#include "ProgressWindow.h"
#include "Prompter.h"
#include "ServiceLog.h"
#include "ShowPictureBlob.h"
#include "TranslateText.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>

// ---- upload ----------------------------------------------------------------------------

bool InternetPage::UploadContact(const QString& groupId)
{
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    Table& photos = m_tables.ClientDataSetPhotos;
    const auto shown = [&](const QString& field) { return memberships.asString(field); };
    // The command and the contact's UID travel together in field 1, for example "NEW CONTACT"
    // followed by the UID "k7" gives "NEW CONTACTk7"; every other value is read from the current
    // membership row through `shown`.
    ServiceFields fields = accountFields(QStringLiteral("NEW CONTACT") + shown(ContactField::UID));
    fields[3] = QStringLiteral("HTML");
    fields[4] = shown(ContactField::Name);
    fields[5] = shown(ContactField::EmailAddress);
    fields[6] = groupId;
    fields[7] = shown(ContactField::PhoneHome);
    fields[8] = shown(ContactField::PhoneWork);
    fields[9] = shown(ContactField::PhoneMobile);
    fields[10] = shown(ContactField::Address1);
    fields[11] = shown(ContactField::Address2);
    fields[12] = shown(ContactField::City);
    fields[13] = shown(ContactField::ZipCode);
    fields[14] = shown(ContactField::StateProvince);
    fields[15] = shown(ContactField::CountryRegion);
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    // A false result is read by UploadContacts as a cancel, so one failed request ends a full
    // upload.
    if (!answer.ok)
        return false;
    // Counted before the picture is tried, so the exported counter includes contacts whose picture
    // never arrived.
    ++m_uploaded;
    const QString objectId = createdObjectId(answer.text);
    // The picture is sent only when the photo box is checked, the answer named a created object to
    // attach it to, and SyncContactToMembership succeeded, because the picture is read from the
    // photos table on the next line.
    if (!m_withPhoto->isChecked() || objectId.isEmpty() || !m_lifecycle.SyncContactToMembership())
        return true;
    const QByteArray picture = photos.asBlob(ContactField::Picture);
    if (picture.isEmpty())
        return true;
    // A second request, "NEW DATA", attaches the picture to the object created above through field
    // 8.
    ServiceFields pictureFields = accountFields(QStringLiteral("NEW DATA"));
    pictureFields[3] = QStringLiteral("HTML");
    pictureFields[5] = QStringLiteral("Image");
    pictureFields[6] = QStringLiteral("Photo");
    pictureFields[7] = QStringLiteral("PRIVATE");
    pictureFields[8] = objectId;
    // A picture that does not reach the service still leaves the contact uploaded.
    if (m_client.ServiceUpload(QStringLiteral(".JPG"), picture, pictureFields).ok) {
        // Lets the window repaint between uploads, so the pictures counter is seen to rise.
        QCoreApplication::processEvents();
        ++m_picturesUploaded;
        m_counters.pictures->setText(QString::number(m_picturesUploaded));
    }
    return true;
}

// With currentOnly the current membership row alone is sent; otherwise every row is walked from
// the first, with the progress window and the counters panel shown.
void InternetPage::UploadContacts(bool currentOnly)
{
    const QListWidgetItem* group = m_groups->currentItem();
    // Without a group there is nowhere to upload to, so the page is brought forward on its first
    // tab and the group list's tooltip is shown next to it as a hint.
    if (selectedGroupName().isEmpty()) {
        message("No group selected");
        emit internetPageWanted();
        m_loggedInPages->setCurrentIndex(0);
        QToolTip::showText(m_groups->mapToGlobal(QPoint(10, 10)), m_groups->toolTip(), m_groups);
        return;
    }
    // The service's id of the group is kept in the item's UserRole data, apart from the name shown
    // in the list.
    const QString groupId = group->data(Qt::UserRole).toString();
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    if (!currentOnly && progress) {
        progress->setMessage(TranslateText(QStringLiteral("Exporting contacts to Veltrano")));
        // The percentage is rows looked at over search results, capped at 100; for example 3 of 12
        // gives 25, and an empty result gives 100 at once rather than dividing by zero.
        progress->setProgressFunction([this] {
            const int count = m_search.ResultCount();
            return count == 0 ? 100 : std::min(100, m_lookedAt * 100 / count);
        });
        progress->showProgress();
    }
    m_counters.panel->setVisible(!currentOnly);
    m_contactPicture->hide();
    for (QLabel* label : {m_counters.checked, m_counters.exported, m_counters.errors,
                          m_counters.pictures, m_counters.repeated})
        label->setText(QStringLiteral("0"));
    // Counts start at zero on every call, because UploadContact and the progress function read
    // these members.
    m_lookedAt = m_uploaded = m_picturesUploaded = 0;
    bool anyUploaded = false;
    {
        // The inner block bounds the life of `kept`, so it ends before the panel hides and
        // OpenOnlineGroup runs.
        const CurrentRowKept kept(memberships);
        bool cancelled = false;
        if (!currentOnly)
            memberships.first();
        // The walk ends on a cancel, at the end of the table, or at once when the table has no
        // rows.
        while (!cancelled && !memberships.eof() && !memberships.isEmpty()) {
            ++m_lookedAt;
            m_counters.checked->setText(QString::number(m_lookedAt));
            if (UploadContact(groupId))
                anyUploaded = true;
            else
                cancelled = true;
            m_counters.exported->setText(QString::number(m_uploaded));
            // Errors are rows looked at minus rows uploaded; for example, a failure on the fifth
            // row after four uploads shows 1.
            m_counters.errors->setText(QString::number(m_lookedAt - m_uploaded));
            // A single-contact export makes exactly one pass and never moves the table.
            if (currentOnly)
                cancelled = true;
            else
                memberships.next();
            QCoreApplication::processEvents();
            // Checked after processEvents, so a press on the progress window's cancel during those
            // events is seen in the same pass.
            if (!currentOnly && progress && progress->cancelled())
                cancelled = true;
        }
    }
    if (!currentOnly) {
        m_counters.panel->hide();
        if (progress)
            progress->closeProgress();
    }
    m_contactPicture->show();
    // The group is opened again only when something reached it, so its list shows the new
    // contacts.
    if (anyUploaded)
        OpenOnlineGroup();
}

// Photos is posted before memberships, following the order of the list; a table that fails to post
// has its edit cancelled and the export still goes on.
void InternetPage::exportCurrentContact()
{
    // Pending edits of the contact and its row are saved first.
    for (Table* table : {&m_tables.ClientDataSetPhotos, &m_tables.ClientDataSetNamesGroups}) {
        try {
            if (table->isEditing())
                table->post();
        } catch (const TableError& error) {
            qCWarning(lcService) << "The contact's edits could not be saved:" << error.message();
            table->cancel();
        }
    }
    // Without a login nothing is uploaded; with one, only the current contact is.
    if (EnsureServiceLogin())
        UploadContacts(true);
}

// ---- download --------------------------------------------------------------------------

// Every membership row within reach while it lives, the filter back afterwards.
class MembershipsUnfiltered {
public:
    // Remembers whether the rows were filtered at construction; nothing changes until release is
    // called.
    explicit MembershipsUnfiltered(Table& memberships)
        : m_memberships(memberships), m_filtered(memberships.isFiltered())
    {
    }
    // The filter is put back only if it was on at construction and is now off; a TableError is
    // logged here so that no exception leaves the destructor.
    ~MembershipsUnfiltered()
    {
        try {
            if (m_filtered && !m_memberships.isFiltered())
                m_memberships.setFiltered(true);
        } catch (const TableError& error) {
            qCWarning(lcService) << "The membership rows could not be filtered again:"
                                 << error.message();
        }
    }
    // Calling release again has no further effect beyond setting the filter off again; the
    // destructor still restores it once.
    void release() { m_memberships.setFiltered(false); }
    // Copying is deleted so that a single object restores the filter.
    MembershipsUnfiltered(const MembershipsUnfiltered&) = delete;
    MembershipsUnfiltered& operator=(const MembershipsUnfiltered&) = delete;

private:
    Table& m_memberships;
    bool m_filtered;
};

// Editing a contact edits the contact of the current membership row: the table goes to a row
// of this contact, its row in the group's folder when there is one, shown or not.
bool InternetPage::standOnContactRow(qint64 ordem, const QString& folder,
                                     MembershipsUnfiltered& unfiltered)
{
    // Fast path: the current row already belongs to this contact and folder, so no filter is
    // lifted and no walk is made.
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    if (memberships.asInteger(QStringLiteral("OrderPhotos")) == ordem &&
        memberships.asString(QStringLiteral("Group")) == folder)
        return m_lifecycle.SyncContactToMembership();
    // The filter is lifted so that rows hidden by it can be found; the owner's destructor restores
    // it.
    unfiltered.release();
    std::optional<Bookmark> anyRow;
    // A row in the wanted folder wins at once; otherwise the first row of the contact is
    // remembered. For example, with rows (7, "A") then (7, "B") and folder "B", the first row is
    // bookmarked and the second returns.
    for (memberships.first(); !memberships.eof() && !memberships.isEmpty(); memberships.next()) {
        if (memberships.asInteger(QStringLiteral("OrderPhotos")) != ordem)
            continue;
        if (memberships.asString(QStringLiteral("Group")) == folder)
            return m_lifecycle.SyncContactToMembership();
        if (!anyRow)
            anyRow = memberships.bookmark();
    }
    // The contact has no membership row at all, so nothing is synced.
    if (!anyRow)
        return false;
    memberships.gotoBookmark(*anyRow);
    return m_lifecycle.SyncContactToMembership();
}

void InternetPage::showLocalPicture(const Table& photos)
{
    // The control is sized to the label; when ShowPictureBlob leaves it not visible, the label is
    // cleared rather than keeping the last contact's picture.
    PictureControl control;
    control.size = m_contactPicture->size();
    ShowPictureBlob(photos, ContactField::Picture, control);
    m_contactPicture->setPixmap(control.visible ? QPixmap::fromImage(control.picture) : QPixmap());
}

void InternetPage::DownloadContact(const QString& uid, const QString& group, const QString& display)
{
    // The list's display text is split into name and e-mail; nameOriginal joins the group's folder
    // and the name, for example folder "F" and name "Ann" give "F+Ann".
    const ListedContact listed = splitListedContact(display);
    const QString folder = OnlineGroupFolder(userName(), group);
    const QString nameOriginal = folder + QLatin1Char('+') + listed.name;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    Table& photos = m_tables.ClientDataSetPhotos;
    qint64 existing = -1;
    try {
        // A view keyed on UID finds a contact saved earlier; a hit gives its Ordem and shows its
        // saved picture. An empty uid is never looked up.
        const auto saved = openTableView(photos.fileName(), ContactField::UID);
        if (!uid.isEmpty() && saved->findKey({uid})) {
            existing = saved->asInteger(ContactField::Ordem);
            showLocalPicture(*saved);
        }
    } catch (const TableError& error) {
        qCWarning(lcService) << "The saved contacts could not be read:" << error.message();
        // Without the saved contacts it cannot be told whether the contact exists, so nothing is
        // downloaded.
        return;
    }
    if (existing >= 0) {
        // The snapshot index tells whether a membership under this folder and name exists already;
        // only when it does not is a row inserted that points the existing contact at the group's
        // folder.
        if (!m_search.snapshots().originalNameIndex.contains(nameOriginal)) {
            // The contact joins the group's folder as it is.
            try {
                if (m_lifecycle.SyncContactToMembership(QString::number(existing))) {
                    m_lifecycle.newContactFlag = false;
                    memberships.insert();
                    memberships.setInteger(QStringLiteral("OrderPhotos"), existing);
                    memberships.setString(QStringLiteral("Group"), folder);
                    memberships.post();
                    m_membershipSaved = true;
                }
            } catch (const TableError& error) {
                qCWarning(lcService) << "The contact could not join" << folder << error.message();
                memberships.cancel();
            }
        }
        // The question is asked for the first existing contact of a group only; its answer stays
        // in DownloadExisting for the rest of the group, and without a prompter the answer is no.
        if (AskExisting) {
            DownloadExisting =
                m_prompter &&
                m_prompter->question(TranslateText(QStringLiteral("Contact already exist, do you "
                                                                  "want to download it?")));
            AskExisting = false;
        }
        // An existing contact that is not to be downloaded keeps only the membership added above.
        if (!DownloadExisting)
            return;
    }
    // The contact's fields are fetched with its UID in field 10.
    ServiceFields fields = accountFields(QStringLiteral("GET UID"));
    fields[3] = QStringLiteral("HTML");
    fields[10] = uid;
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (!answer.ok)
        return;
    const QList<ServiceEntry> list = ParseServiceList(answer.text);
    if (list.isEmpty()) {
        // An error page or a cut answer: nothing here changes for this contact.
        qCWarning(lcService) << "The service gave no fields for" << listed.name
                             << "- the contact is skipped";
        return;
    }
    bool newRow = false;
    // The three guards are destroyed in reverse order: the filter comes back first, then `kept`
    // and then `detached` end.
    const ControlsDetached detached(memberships);
    const CurrentRowKept kept(memberships);
    MembershipsUnfiltered unfiltered(memberships);
    try {
        // An existing contact reached through one of its rows is edited in place; otherwise a new
        // membership row is appended and the UID is written into photos.
        const bool synced = existing >= 0 && standOnContactRow(existing, folder, unfiltered);
        if (synced) {
            photos.edit();
        } else {
            memberships.append();
            photos.setString(ContactField::UID, uid);
            newRow = true;
        }
        try {
            mergeInto(photos, list, listed.name, false, listed.email);
        } catch (const TableError& error) {
            // The contact is saved as far as it was filled.
            qCWarning(lcService) << "A field of" << listed.name
                                 << "could not be taken:" << error.message();
        }
        // Set for new and existing contacts alike, so the snapshot index check above finds this
        // contact next time.
        photos.setString(ContactField::NameOriginal, nameOriginal);
        // A new contact is saved by posting its membership row; an existing one by posting photos.
        if (newRow) {
            memberships.setString(QStringLiteral("Group"), folder);
            memberships.post();
            m_membershipSaved = true;
        } else {
            photos.post();
        }
    } catch (const TableError& error) {
        qCWarning(lcService) << "The contact" << listed.name
                             << "could not be saved:" << error.message();
        // Both tables are cancelled, since either may have been left in an edit.
        photos.cancel();
        memberships.cancel();
    }
}

bool InternetPage::mergeInto(Table& photos, const QList<ServiceEntry>& list, const QString& name,
                             bool work, const QString& email)
{
    // Questions go to the prompter and are answered no without one; pictures named in the fields
    // are fetched through DownloadPicture into the same photos table.
    ContactFieldMerge merge(
        photos,
        [this](const QString& question) { return m_prompter && m_prompter->question(question); },
        [this, &photos](const QString& pictureUid, bool& stored) {
            return DownloadPicture(photos, pictureUid, stored);
        },
        m_client.settings().domain);
    // The result is passed back to callers; ImportDataForAddress shows its "no information"
    // message when it is false.
    return merge.MergeContactFields(list, name, work, email);
}

bool InternetPage::DownloadPicture(Table& photos, const QString& pictureUid, bool& stored)
{
    // A request built from scratch: the user name is sent only while logged in, and 640 by 640 is
    // asked for in fields 5 and 6.
    ServiceFields fields;
    fields[0] = QStringLiteral("ReturnUIDasFile");
    if (m_loggedIn)
        fields[1] = userName();
    fields[4] = pictureUid;
    fields[5] = QStringLiteral("640");
    fields[6] = QStringLiteral("640");
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (!answer.ok)
        return false;
    // The extension comes from the content type after its parameters are cut off, for example
    // "image/jpeg; charset=x" gives ".jpeg"; a backslash is accepted as the separator too.
    const QString type = answer.contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    qsizetype slash = type.indexOf(QLatin1Char('/'));
    if (slash < 0)
        slash = type.indexOf(QLatin1Char('\\'));
    if (slash < 0)
        return false;
    const QString extension = QLatin1Char('.') + type.mid(slash + 1);
    // An empty body counts as an answer but leaves `stored` untouched.
    if (answer.body.isEmpty())
        return true;
    // Bytes that are no picture are refused rather than stored as the stand-in picture.
    if (QImage::fromData(answer.body).isNull()) {
        qCWarning(lcService) << "The picture" << pictureUid << "of type" << type
                             << "does not decode";
        if (m_prompter)
            m_prompter->confirmation(ServiceClient::FailureMessage);
        return false;
    }
    PictureFile file;
    file.fileName = QStringLiteral("online") + extension;
    file.extension = extension;
    file.stream = answer.body;
    // The picture is handed over as a file named "online" plus the extension; `stored` reports
    // whether the import took it.
    stored = m_pictures.ImportPicture(photos, file);
    return true;
}

void InternetPage::DownloadSelectedContact()
{
    const QListWidgetItem* item = m_groupContacts->currentItem();
    if (!item)
        return;
    // A contact picked by hand is always downloaded, even when it exists here, and no question is
    // asked.
    AskExisting = false;
    DownloadExisting = true;
    // The UID is taken from the item's text together with its UserRole data, the same way
    // OpenOnlineGroup stored them.
    DownloadContact(ServiceEntry{item->text(), item->data(Qt::UserRole).toString()}.uid().trimmed(),
                    selectedGroupName(), item->text());
}

void InternetPage::OpenOnlineGroup(bool afterRemoval)
{
    // The repaint shows the emptied list before the request, which can take a while.
    m_groupContacts->clear();
    m_groupContacts->repaint();
    // After a removal both flags are false, so existing contacts are skipped silently; otherwise
    // one question decides for the whole group.
    AskExisting = DownloadExisting = !afterRemoval;
    const QListWidgetItem* group = m_groups->currentItem();
    if (selectedGroupName().isEmpty()) {
        message("No group selected");
        return;
    }
    const QString groupName = selectedGroupName();
    // The objects of the group are listed by its id in field 5.
    ServiceFields fields = accountFields(QStringLiteral("FETCH LIST OF OBJECTS"));
    fields[3] = QStringLiteral("HTML");
    fields[5] = group->data(Qt::UserRole).toString();
    fields[6] = QStringLiteral("Veltrano");
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (!answer.ok)
        return;
    const QList<ServiceEntry> entries = ParseServiceList(answer.text);
    // DownloadContact sets this flag whenever it saves a membership row; the search lists are
    // refilled only if one was saved.
    m_membershipSaved = false;
    {
        const ControlsDetached detached(m_tables.ClientDataSetNamesGroups);
        DownloadRunning = true;
        m_stop->show();
        for (const ServiceEntry& entry : entries) {
            auto* row = new QListWidgetItem(entry.display, m_groupContacts);
            row->setData(Qt::UserRole, entry.hidden);
            // STOP clears DownloadRunning during processEvents; the remaining entries are still
            // listed but not downloaded.
            if (DownloadRunning)
                DownloadContact(entry.uid().trimmed(), groupName, entry.display.trimmed());
            QCoreApplication::processEvents();
        }
        m_stop->hide();
    }
    if (m_membershipSaved)
        m_lifecycle.FillSearchLists();
    // The first contact is selected; when the download was stopped, that contact is then
    // downloaded on its own.
    if (m_groupContacts->count() > 0) {
        m_groupContacts->setCurrentRow(0);
        if (!DownloadRunning)
            DownloadSelectedContact();
    }
    ShowOnlineGroupLocally();
}

void InternetPage::RemoveOnlineContact()
{
    // The picture is hidden during the removal so it does not stay showing the removed contact.
    m_contactPicture->hide();
    const QListWidgetItem* item = m_groupContacts->currentItem();
    // Both a current item and a selection are required, so a current but deselected row removes
    // nothing.
    if (!item || !item->isSelected()) {
        message("No contact selected.");
        return;
    }
    const ServiceEntry entry{item->text(), item->data(Qt::UserRole).toString()};
    ServiceFields fields = accountFields(QStringLiteral("ERASEUID"));
    fields[3] = QStringLiteral("HTML");
    // The object is erased by its id in field 10.
    fields[10] = entry.objectId();
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (!answer.ok)
        return;
    // The service can answer successfully while reporting in its text that nothing was erased; in
    // that case the local rows stay as they are.
    if (answer.text.contains(QLatin1String("1 object not erased"))) {
        message("Contact could not be removed.");
        return;
    }
    const QString group = selectedGroupName();
    const QString folder = OnlineGroupFolder(userName(), group);
    const QString deleted = DeletedOnlineGroupFolder(userName(), group);
    const QString uid = entry.uid().trimmed();
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    try {
        const CurrentRowKept kept(memberships);
        // Matching rows are gathered in a first pass and edited only after the walk ends.
        QList<Bookmark> moving;
        for (memberships.first(); !memberships.eof() && !memberships.isEmpty();
             memberships.next()) {
            if (memberships.asString(ContactField::UID) == uid &&
                memberships.asString(QStringLiteral("Group")) == folder)
                moving << memberships.bookmark();
        }
        for (const Bookmark& row : std::as_const(moving)) {
            memberships.gotoBookmark(row);
            memberships.edit();
            // The rows are moved to the group's deleted folder rather than deleted, and each move
            // is carried into the search index.
            memberships.setString(QStringLiteral("Group"), deleted);
            memberships.post();
            m_search.UpdateIndexEntry(memberships);
        }
    } catch (const TableError& error) {
        qCWarning(lcService) << "The removed contact's rows could not all move:" << error.message();
        memberships.cancel();
    }
    // The group is reopened with afterRemoval set, so contacts that exist here are not downloaded
    // again.
    OpenOnlineGroup(true);
}

void InternetPage::ImportDataByEmail()
{
    // Needs a contact to work on and a synced current row before the e-mail addresses are read
    // from photos.
    if (m_search.ResultCount() == 0) {
        message("No contacts available.");
        return;
    }
    if (!m_lifecycle.SyncContactToMembership())
        return;
    Table& photos = m_tables.ClientDataSetPhotos;
    const QString personal = photos.asString(ContactField::EmailAddress);
    const QString work = photos.asString(ContactField::EmailAddressWork);
    // With no address the user is sent to the personal e-mail edit to type one.
    if (personal.isEmpty() && work.isEmpty()) {
        message("You just input the contacts e-mail address");
        emit contactEmailWanted();
        return;
    }
    // Personal then work; an empty address is skipped inside, so one filled address is enough.
    ImportDataForAddress(personal, false);
    ImportDataForAddress(work, true);
}

void InternetPage::ImportDataForAddress(const QString& address, bool work)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return;
    // A request built from scratch with the address in field 4; the user name is added only while
    // logged in.
    ServiceFields fields;
    fields[0] = QStringLiteral("GET DATA");
    if (m_loggedIn)
        fields[1] = userName();
    fields[3] = QStringLiteral("HTML");
    fields[4] = trimmed;
    const ServiceAnswer answer = m_client.ServiceRequest(fields);
    if (!answer.ok)
        return;
    const QString nothing = TranslateText(QStringLiteral("No information available for")) +
                            QStringLiteral(" '") + trimmed + QLatin1Char('\'');
    // The service reports an unknown address inside its text, which is matched literally here.
    if (answer.text.contains(QLatin1String("m=\"Data not found."))) {
        if (m_prompter)
            m_prompter->confirmation(nothing);
        return;
    }
    Table& photos = m_tables.ClientDataSetPhotos;
    // An edit the caller already opened is merged into and left open; otherwise this call opens it
    // and then posts or cancels it.
    const bool wasEditing = photos.isEditing();
    try {
        if (!wasEditing)
            photos.edit();
        if (!mergeInto(photos, ParseServiceList(answer.text), trimmed, work, QString()) &&
            m_prompter)
            m_prompter->confirmation(nothing);
        if (!wasEditing)
            photos.post();
    } catch (const TableError& error) {
        qCWarning(lcService) << "The contact's data from the service could not be saved:"
                             << error.message();
        if (!wasEditing)
            photos.cancel();
    }
}

// The menu lists the groups by name with their row index as data; a chosen one becomes the current
// group and is opened.
void InternetPage::ImportFromOnlineGroup(const QPoint& at)
{
    if (!EnsureServiceLogin())
        return;
    if (m_groups->count() == 0) {
        message("No contact groups found in Veltrano");
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuOnlineGroups"));
    for (int i = 0; i < m_groups->count(); ++i)
        menu.addAction(m_groups->item(i)->text())->setData(i);
    const QAction* chosen = menu.exec(at);
    if (!chosen)
        return;
    // The page is shown before the group opens, so its list of contacts is seen filling.
    emit internetPageWanted();
    m_groups->setCurrentRow(chosen->data().toInt());
    OpenOnlineGroup();
}
