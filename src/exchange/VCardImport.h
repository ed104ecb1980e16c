#pragma once

#include <QString>
#include <functional>

class ContactTables;
class Prompter;

// Adds the cards of a vCard file (2.1, 3.0 or 4.0) as new contacts of the group named after
// the file, as the text import adds its rows: each card's fields go straight to the contact's
// fields, its picture becomes the contact's picture. Expects the contact lifecycle installed
// on the tables.
class VCardImport {
public:
    VCardImport(ContactTables& tables, Prompter& prompter);

    // Run once the contacts are in.
    std::function<void()> RebuildIndexes;

    // Imports the file and tells how many contacts came in and what was left out. Answers that
    // number, or -1 when nothing could be imported.
    int importFile(const QString& path);

private:
    ContactTables& m_tables;
    Prompter& m_prompter;
};
