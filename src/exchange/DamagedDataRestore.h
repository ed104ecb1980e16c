#pragma once

#include <QDateTime>
#include <QFileInfoList>
#include <QString>

class ProgressWindow;

// Brings the backup back in place of data that cannot be trusted, throwing nothing away: the
// data directory as it stands, journals and all, is first moved whole into a directory of its
// own beside it, "ContactsVeltranoDatabase.damaged" (numbered when an earlier one is still
// there). The restored tables then come from one backup, never mixed with newer ones.
class DamagedDataRestore {
public:
    DamagedDataRestore(const QString& dataDirectory, const QString& backupDirectory);

    // Where the data directory goes; nothing there is overwritten.
    const QString& asideDirectory() const { return m_aside; }
    // When the backup was made: the time its newest file was written; invalid when it has none.
    QDateTime backupTime() const;

    // Moves the data directory aside and copies the backup's files in its place. Answers what
    // went wrong, translated for the user, or an empty text once the backup is in place.
    QString run(ProgressWindow* progress = nullptr);

private:
    QFileInfoList backupFiles() const;

    QString m_data;
    QString m_backup;
    QString m_aside;
};
