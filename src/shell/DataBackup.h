#pragma once

#include "SettingsFile.h"

// Copies the data directory to the backup directory the settings name, then starts a new
// backup period: no saves since the backup, last backup now.
class DataBackup {
public:
    virtual ~DataBackup() = default;
    virtual void BackUp(VeltranoSettings& settings) = 0;
};
