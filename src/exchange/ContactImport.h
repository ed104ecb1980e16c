#pragma once

#include "ImportSource.h"

#include <QString>
#include <functional>
#include <vector>

class ContactTables;
class ImportPlan;
class ImportReport;
class Prompter;

// Adds the source's rows as new contacts of one group, each column going to the target the
// mapping gives it (positions in ImportTargets()) as ImportPlan lays out. Expects the contact
// lifecycle installed on the tables: appending a membership row inserts its contact, saving it
// saves the contact.
class ContactImport {
public:
    ContactImport(ContactTables& tables, Prompter& prompter);

    // Run once the rows are in.
    std::function<void()> RebuildIndexes;

    // The import step: checks that a column goes to Name or a part of it, adds the rows that
    // have a Name, rebuilds the indexes and tells how many were imported and which values
    // could not be read (those are left empty, their rows kept). Answers that number, or -1 when nothing
    // could be imported.
    int importRows(const ImportSource& source, const std::vector<int>& targets,
                   const QString& groupName);

private:
    // Saves a contact and its row in `group` for every source row with a Name; throws when a
    // save fails.
    void saveNamedRows(const ImportSource& source, const ImportPlan& plan, bool append,
                       const QString& group, ImportReport& report);

    ContactTables& m_tables;
    Prompter& m_prompter;
};
