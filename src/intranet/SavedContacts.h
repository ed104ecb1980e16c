#pragma once

#include "FileChangeWatch.h"
#include "FolderTree.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TableFile;

// What the intranet pages show, as the saved table files held it when it was taken.
struct SavedContactsSnapshot {
    struct Member {
        qint64 order = 0;       // the membership row's `Order`
        qint64 orderPhotos = 0; // its contact's `Ordem`
    };
    // The folder tree the folder browser builds from the same membership rows.
    std::vector<FolderNode> folderTree;
    // The membership rows of each `Group` text, in file order.
    QHash<QString, std::vector<Member>> membersByGroup;
    // Each membership row's contact, by `Order`.
    QHash<qint64, qint64> contactOfRow;
    // Each contact's `Name`, by `Ordem`.
    QHash<qint64, QString> contactNames;
};

// The saved contacts and membership files read through connections of their own, so that
// requests answered on other threads never touch the tables the user works on: the current
// row and any pending edit stay as they are, and only saved rows are seen. The snapshot is
// taken again whenever either file has been saved to since: a watch on the data directory
// tells when to look, the files' data versions whether they really changed. Safe to call from
// any thread.
class SavedContacts {
public:
    explicit SavedContacts(QString dataDirectory);
    ~SavedContacts();

    // The snapshot of the files as they are now. Throws TableError when a file cannot be read.
    std::shared_ptr<const SavedContactsSnapshot> snapshot();
    // A contact's blob field (`Thumbnail`, `Thum50x50bmp`) as stored when the snapshot was
    // last taken (ask for the snapshot first); empty when it has none. Blobs read are kept until
    // the files change, up to BlobCacheBytes in all.
    QByteArray contactBlob(qint64 ordem, const QString& field);

    static constexpr qsizetype BlobCacheBytes = 32 * 1024 * 1024;

private:
    // Opens both files afresh when they were never opened or were replaced (a restore copies
    // whole files); answers whether it did.
    bool openFilesIfReplaced();
    bool filesChanged();

    const QString m_dataDirectory;
    FileChangeWatch m_watch;
    std::atomic<bool> m_mayHaveChanged{true};
    std::mutex m_mutex;
    std::unique_ptr<TableFile> m_photos;
    std::unique_ptr<TableFile> m_namesGroups;
    QList<quint64> m_fileIdentities; // device and inode of each file when it was opened
    std::shared_ptr<const SavedContactsSnapshot> m_snapshot;
    QHash<std::pair<qint64, int>, QByteArray> m_blobs; // by contact and field index
    qsizetype m_blobBytes = 0;
};
