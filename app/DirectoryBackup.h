#pragma once

#include "DataBackup.h"

class Clock;
class ContactTables;

// The backup that closing may run: the tables are closed so their files are complete, every
// file of the data directory is copied to the backup directory (and to the program's own
// "backup" when that is another one), then the tables open again.
class DirectoryBackup : public DataBackup {
public:
    DirectoryBackup(ContactTables& tables, const Clock& clock);
    void BackUp(VeltranoSettings& settings) override;

private:
    ContactTables& m_tables;
    const Clock& m_clock;
};
