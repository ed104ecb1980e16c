#pragma once

#include "Contact.h"
#include "ImportSource.h"

#include <QString>
#include <functional>
#include <vector>

class ContactTables;
class ImportReport;
class Prompter;

// Adds the source's rows as new contacts of one group, each column going to the target the
// mapping gives it (positions in ImportTargets()). Expects the contact lifecycle installed on
// the tables: appending a membership row inserts its contact, saving it saves the contact.
class ContactImport {
public:
    ContactImport(ContactTables& tables, Prompter& prompter);

    // Run once the rows are in.
    std::function<void()> RebuildIndexes;

    // The import step: checks that a column goes to Name, adds the rows that have a Name,
    // rebuilds the indexes and tells how many were imported and which values could not be
    // read (those are left empty, their rows kept). Answers that number, or -1 when nothing
    // could be imported.
    int importRows(const ImportSource& source, const std::vector<int>& targets,
                   const QString& groupName);

private:
    // Where a source column goes in the contact: a text, or the date when `text` is none.
    struct Destination {
        qsizetype column;
        QString Contact::*text;
    };
    static std::vector<Destination> destinationsOf(const std::vector<int>& targets);
    // Saves a contact and its row in `group` for every source row with a Name; throws when a
    // save fails.
    void saveNamedRows(const ImportSource& source, const std::vector<Destination>& destinations,
                       bool append, const QString& group, ImportReport& report);
    // The contact one source row gives. Appending joins the texts of columns that go to one
    // field with a space; otherwise later columns replace earlier ones. A date that cannot be
    // read is left out and its column added to `unread`.
    static Contact contactOf(const QStringList& cells, const std::vector<Destination>& destinations,
                             bool append, std::vector<qsizetype>& unread);

    ContactTables& m_tables;
    Prompter& m_prompter;
};
