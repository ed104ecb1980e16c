/*
 * Keeps the state file as an ordered list of name, key and value records, read on the first call
 * of any accessor and written back only after a setter or a deletion changed it. Lookups go
 * through a hash from "name key" to list position, rebuilt whenever it is marked stale, which
 * happens after loading and after a deletion. The LUID map and the highest item number come from
 * scanning the whole list, so they also see records added in this run before any save.
 */
#include "SyncState.h"

#include "FileHelpers.h"
#include "SyncLog.h"

#include <QFile>
#include <QSaveFile>

void SyncState::LoadSyncState()
{
    // m_loaded is set before reading, so a missing or unreadable file is tried only once and the
    // empty list stands for the rest of the run.
    if (m_loaded)
        return;
    m_loaded = true;
    m_records.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Without its state every database starts again with a slow sync.
        if (file.exists())
            qCWarning(lcSync) << "The state file could not be read:" << file.errorString();
        return;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        // Lines may end in CR LF or in LF alone; the CR is dropped so it never ends up in the
        // value.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString text = QString::fromUtf8(line);
        // Only the first two spaces split a line, and the value keeps any later ones: "SOURCURI k1
        // a b" gives name "SOURCURI", key "k1" and value "a b".
        const qsizetype first = text.indexOf(QLatin1Char(' '));
        const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char(' '), first + 1);
        if (second < 0) {
            qCWarning(lcSync) << "A line of the state file without name, key and value is left out";
            continue;
        }
        m_records.append({text.left(first), text.mid(first + 1, second - first - 1), text.mid(second + 1)});
    }
    m_indexStale = true;
}

qsizetype SyncState::find(const QString& name, const QString& key) const
{
    if (m_indexStale) {
        m_index.clear();
        // Walking backwards leaves each name and key pointing at its lowest position, so a pair
        // written twice resolves to its first record.
        for (qsizetype i = m_records.size() - 1; i >= 0; --i)
            m_index.insert(lookupKey(m_records[i].name, m_records[i].key), i);
        m_indexStale = false;
    }
    return m_index.value(lookupKey(name, key), -1);
}

QString SyncState::GetSyncState(const QString& name, const QString& key)
{
    LoadSyncState();
    const qsizetype at = find(name, key);
    return at < 0 ? QString() : m_records[at].value;
}

void SyncState::SetSyncState(const QString& name, const QString& key, const QString& value)
{
    LoadSyncState();
    const qsizetype at = find(name, key);
    if (at < 0) {
        m_records.append({name, key, value});
        // find has just rebuilt a stale index, so the new last position can be added directly
        // instead of marking the index stale.
        m_index.insert(lookupKey(name, key), m_records.size() - 1);
        m_changed = true;
    } else if (m_records[at].value != value) {
        m_records[at].value = value;
        m_changed = true;
    }
}

bool SyncState::DeleteSyncState(const QString& name, const QString& key)
{
    LoadSyncState();
    const qsizetype at = find(name, key);
    if (at < 0)
        return false;
    m_records.removeAt(at);
    // Removing a record shifts every later one down a place, so the stored positions no longer
    // hold.
    m_indexStale = true;
    m_changed = true;
    return true;
}

QList<QPair<QString, QString>> SyncState::RecordsStartingWith(const QString& name,
                                                              const QString& keyPrefix)
{
    LoadSyncState();
    QList<QPair<QString, QString>> found;
    for (const Record& record : std::as_const(m_records))
        if (record.name == name && record.key.startsWith(keyPrefix))
            found.append({record.key, record.value});
    return found;
}

void SyncState::RebuildLuidMap(const QString& hostPart)
{
    LoadSyncState();
    UidToLuid.clear();
    const QString prefix = QStringLiteral("LOCURI=") + hostPart + QLatin1Char('+');
    const QString end = QStringLiteral("END;");
    for (const Record& record : std::as_const(m_records)) {
        if (record.name != QLatin1String("SMLLOURI") || !record.key.startsWith(prefix))
            continue;
        // With hostPart "srv", the key "LOCURI=srv+57END;" gives the LUID "57", the text between
        // the prefix and "END;".
        const qsizetype endAt = record.key.indexOf(end, prefix.size());
        if (endAt < 0)
            continue;
        // QMap::insert replaces an existing entry, so a UID found in several records keeps the
        // LUID of the one latest in the list.
        UidToLuid.insert(record.value.trimmed(), record.key.mid(prefix.size(), endAt - prefix.size()));
    }
}

qint64 SyncState::HighestItemNumber()
{
    LoadSyncState();
    qint64 highest = 0;
    const auto consider = [&highest](QStringView text) {
        bool number = false;
        const qint64 value = text.trimmed().toLongLong(&number);
        if (number)
            highest = std::max(highest, value);
    };
    const QString end = QStringLiteral("END;");
    for (const Record& record : std::as_const(m_records)) {
        if (record.name == QLatin1String("SMLLOURI")) {
            // The number is the text between the last '+' before "END;" and "END;" itself:
            // "LOCURI=srv+57END;" gives 57.
            const qsizetype plus = record.key.lastIndexOf(QLatin1Char('+'), record.key.indexOf(end));
            const qsizetype endAt = record.key.indexOf(end);
            if (plus >= 0 && endAt > plus)
                consider(QStringView(record.key).mid(plus + 1, endAt - plus - 1));
        } else if (record.name == QLatin1String("SOURCURI")) {
            consider(record.value);
        } else if (record.name == QLatin1String("SyncMLen") &&
                   record.key.endsWith(QLatin1String("NEXTenviado="))) {
            consider(record.value);
        }
    }
    return highest;
}

bool SyncState::SaveSyncState(QString* error)
{
    // Nothing changed since loading or the last save: the file is left untouched and the call
    // succeeds.
    if (!m_changed)
        return true;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        qCWarning(lcSync) << "The state file could not be written:" << file.errorString();
        return false;
    }
    for (const Record& record : std::as_const(m_records))
        file.write((record.name + QLatin1Char(' ') + record.key + QLatin1Char(' ') + record.value).toUtf8() + "\r\n");
    QString why;
    if (!CommitWhole(file, &why)) {
        if (error)
            *error = why;
        qCWarning(lcSync) << "The state file could not be written:" << why;
        return false;
    }
    // Cleared only on success, so a failed save leaves m_changed set and a later call tries again.
    m_changed = false;
    return true;
}
