/*
 * The rules are installed before the contact and people tables open, and the indexes are built
 * once both are open.
 */
#include "ContactsWithRules.h"

ContactsWithRules::ContactsWithRules(const QString& directory) : tables(directory)
{
    lifecycle.setView(&view);
    lifecycle.install();
    tables.openContactTables();
    tables.openPeopleTables();
    lifecycle.RebuildIndexes();
}
