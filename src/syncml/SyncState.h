#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// The state file "hashedSyncML.sml": anchors, the time of the last synchronization and the
// maps between server items, local item identifiers (LUIDs) and contacts. One record a line,
// "NAME KEY VALUE", CR LF ended, in the order first written.
class SyncState {
public:
    static inline const QString FileName = QStringLiteral("hashedSyncML.sml");

    explicit SyncState(QString path) : m_path(std::move(path)) {}

    // Loads the file on first use; a missing or unreadable file gives an empty list.
    void LoadSyncState();
    QString GetSyncState(const QString& name, const QString& key);
    void SetSyncState(const QString& name, const QString& key, const QString& value);
    bool DeleteSyncState(const QString& name, const QString& key);
    // The keys and values of the records of that name whose keys start with the prefix, in
    // the order first written.
    QList<QPair<QString, QString>> RecordsStartingWith(const QString& name, const QString& keyPrefix);
    // `UidToLuid` from the "SMLLOURI" records of that host; the last record of a UID wins.
    void RebuildLuidMap(const QString& hostPart);
    // Writes the list whole, then renames it into place, when it changed. Answers false,
    // leaving the old file, when it could not be written; `error` says why.
    bool SaveSyncState(QString* error = nullptr);

    // The largest number the list uses as a LUID or as an anchor this side sent; 0 for none.
    // The counter these come from must stay above it, even when the program that advanced
    // the counter ended before it could keep it.
    qint64 HighestItemNumber();

    bool changed() const { return m_changed; }
    const QString& path() const { return m_path; }

    // Contact UID to LUID for the current host, sorted by UID.
    QMap<QString, QString> UidToLuid;

    static QString luidKey(const QString& hostPart, const QString& luid)
    {
        return QStringLiteral("LOCURI=") + hostPart + QLatin1Char('+') + luid + QStringLiteral("END;");
    }

private:
    struct Record {
        QString name, key, value;
    };
    qsizetype find(const QString& name, const QString& key) const;

    static QString lookupKey(const QString& name, const QString& key) { return name + QLatin1Char(' ') + key; }

    QString m_path;
    QList<Record> m_records;
    // Where the first record of each name and key stands; rebuilt after a deletion.
    mutable QHash<QString, qsizetype> m_index;
    mutable bool m_indexStale = true;
    bool m_loaded = false;
    bool m_changed = false;
};
