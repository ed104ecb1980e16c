/*
 * Decides whether closing must run an automatic backup, from the settings' save counter, its
 * last-backup day number and the two thresholds.
 */
#include "AutomaticBackup.h"

#include "DayNumber.h"
#include "TextHelpers.h"

bool AutomaticBackupDue(const VeltranoSettings& settings, const QDate& today)
{
    const bool countCondition = FirstInteger(settings.contactsAddedThreshold) < settings.saveCounter;
    // Day numbers are compared: with the last backup at 45000 and a threshold of 7, the backup is
    // due from day 45008 on.
    const bool daysCondition = settings.lastBackup + FirstInteger(settings.daysPassedThreshold) <
                               DayNumber::fromDate(today);
    switch (AutomaticBackupChoice(settings.automaticBackupChoice)) {
    case AutomaticBackupChoice::AfterContactsAdded:
        return countCondition;
    case AutomaticBackupChoice::AfterDaysPassed:
        return daysCondition;
    case AutomaticBackupChoice::AfterEither:
        return countCondition || daysCondition;
    case AutomaticBackupChoice::None:
        break;
    }
    // None, and any stored value outside the four choices, end here with false.
    return false;
}
