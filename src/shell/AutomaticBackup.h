#pragma once

#include "SettingsFile.h"

#include <QDate>

// The "Automatic Backup" choices, in the order the user sees them.
enum class AutomaticBackupChoice {
    None = 0,
    AfterContactsAdded = 1,
    AfterDaysPassed = 2,
    AfterEither = 3,
};

// Whether closing on `today` must back up first: more contact saves since the last backup
// than the contacts-added threshold, or the last backup plus the days-passed threshold
// earlier than today, as the chosen rule asks.
bool AutomaticBackupDue(const VeltranoSettings& settings, const QDate& today);
