/*
 * Serves snapshots of the two saved table files and a size-capped cache of contact blobs, both
 * guarded by one mutex. snapshot passes three checks before it rebuilds: the directory watch,
 * whether either file was replaced on disk, and whether either file reports a change. Only then
 * are both files reread into a new snapshot, and the blob cache is emptied with it. Callers that
 * still hold an older snapshot keep it, since snapshots are handed out as shared pointers.
 */
#include "SavedContacts.h"
#include "ContactFields.h"
#include "ContactTables.h"
#include "SortedStringList.h"
#include "TableError.h"
#include "TableFile.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

const QString GroupField = QStringLiteral("Group");
const QString OrderPhotosField = QStringLiteral("OrderPhotos");

// Throws TableError rather than answer a missing index, so a file without the expected field stops
// the snapshot or the blob read.
int fieldIndexOf(const TableFile& file, const QString& name)
{
    const FieldList& fields = file.fields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    throw TableError(
        QStringLiteral("The table file \"%1\" has no field %2.").arg(file.path(), name));
}

QString withTrailingBackslash(const QString& group)
{
    // Folder keys always end in a backslash: "A\B" becomes "A\B\" and "A\B\" stays as it is, so
    // both spellings land on one folder.
    return group.endsWith(QLatin1Char('\\')) ? group : group + QLatin1Char('\\');
}

quint64 fileIdentity(const QString& path)
{
    struct stat status {};
    // A file that cannot be stat'ed gets identity 0.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // The device goes in the high half and the inode is mixed in: device 3 with inode 17 gives (3
    // << 32) ^ 17.
    return (quint64(status.st_dev) << 32) ^ quint64(status.st_ino);
}

} // namespace

SavedContacts::SavedContacts(QString dataDirectory)
    : m_dataDirectory(std::move(dataDirectory)),
      m_watch(m_dataDirectory,
              {ContactTables::PhotosFile, ContactTables::PhotosFile + QStringLiteral("-wal"),
               ContactTables::NamesGroupsFile,
               ContactTables::NamesGroupsFile + QStringLiteral("-wal")})
{
}

SavedContacts::~SavedContacts() = default;

bool SavedContacts::openFilesIfReplaced()
{
    const QDir directory(m_dataDirectory);
    const QString photosPath = directory.filePath(ContactTables::PhotosFile);
    const QString namesGroupsPath = directory.filePath(ContactTables::NamesGroupsFile);
    // A file replaced on disk under a new inode gives a different identity, and then both files
    // are reopened.
    const QList<quint64> identities{fileIdentity(photosPath), fileIdentity(namesGroupsPath)};
    // The first call always opens the files, since m_photos is still null.
    if (m_photos && identities == m_fileIdentities)
        return false;
    m_photos = std::make_unique<TableFile>(photosPath, true);
    m_namesGroups = std::make_unique<TableFile>(namesGroupsPath, true);
    m_fileIdentities = identities;
    return true;
}

bool SavedContacts::filesChanged()
{
    // Both are asked, so that each remembers the version it has now been compared with.
    const bool photosChanged = m_photos->changedElsewhere();
    const bool namesGroupsChanged = m_namesGroups->changedElsewhere();
    return photosChanged || namesGroupsChanged;
}

std::shared_ptr<const SavedContactsSnapshot> SavedContacts::snapshot()
{
    // This is asked outside the mutex; the atomic flag carries the hint to whichever call takes
    // the lock next.
    if (m_watch.changed())
        m_mayHaveChanged = true;
    std::lock_guard lock(m_mutex);
    if (m_snapshot && !m_mayHaveChanged)
        return m_snapshot;
    // Cleared before looking, so that a change made meanwhile is looked at again.
    m_mayHaveChanged = false;
    const bool reopened = openFilesIfReplaced();
    // Reopened files always lead to a rebuild; otherwise the files' own change check decides.
    if (m_snapshot && !reopened && !filesChanged())
        return m_snapshot;

    // Cached blobs belong to the files as they were, so they are dropped together with the old
    // snapshot.
    m_blobs.clear();
    m_blobBytes = 0;
    auto taken = std::make_shared<SavedContactsSnapshot>();
    const RecordLayout photosLayout(m_photos->fields());
    const int nameSlot = photosLayout.slotOfField(fieldIndexOf(*m_photos, ContactField::Name));
    // Each photos row maps its key, the contact's Ordem, to its Name.
    m_photos->loadRows(photosLayout, [&](qint64 key, RecordValues&& values) {
        taken->contactNames.insert(key, values.text(photosLayout, nameSlot).toString());
    });

    const RecordLayout rowsLayout(m_namesGroups->fields());
    const int groupSlot = rowsLayout.slotOfField(fieldIndexOf(*m_namesGroups, GroupField));
    const int contactSlot = rowsLayout.slotOfField(fieldIndexOf(*m_namesGroups, OrderPhotosField));
    SortedStringList folderSet(SortedStringList::Duplicates::Ignore);
    m_namesGroups->loadRows(rowsLayout, [&](qint64 key, RecordValues&& values) {
        const QString group = values.text(rowsLayout, groupSlot).toString();
        const qint64 contact = values.integer(rowsLayout, contactSlot);
        // A group's rows keep file order; each row's key is its Order, and its OrderPhotos field
        // names the contact.
        taken->membersByGroup[group].push_back({key, contact});
        taken->contactOfRow.insert(key, contact);
        // The set ignores duplicates, so a group adds its folder once however many rows it has.
        folderSet.add(withTrailingBackslash(group));
    });
    AddAncestorFolders(folderSet);
    taken->folderTree = BuildFolderTree(folderSet);
    m_snapshot = std::move(taken);
    return m_snapshot;
}

QByteArray SavedContacts::contactBlob(qint64 ordem, const QString& field)
{
    std::lock_guard lock(m_mutex);
    // Opens the files if snapshot has never been called, so a blob can still be read; replacement
    // of the files is not checked here.
    if (!m_photos)
        openFilesIfReplaced();
    // The cache key holds the field's index, not its name.
    const std::pair key{ordem, fieldIndexOf(*m_photos, field)};
    if (const auto kept = m_blobs.constFind(key); kept != m_blobs.cend())
        return *kept;
    const QByteArray blob = m_photos->readBlob(key.second, ordem);
    // Adding past the cap empties the whole cache first: with 31 MiB kept, a 2 MiB blob clears it
    // and then is the only entry.
    if (m_blobBytes + blob.size() > BlobCacheBytes) {
        m_blobs.clear();
        m_blobBytes = 0;
    }
    m_blobs.insert(key, blob);
    m_blobBytes += blob.size();
    return blob;
}
