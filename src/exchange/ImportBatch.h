#pragma once

#include "Contact.h"

#include <QString>
#include <functional>

class ContactTables;
class Table;

// Saves made during a bulk import reach the file together, also when the import stops early;
// the views stay detached meanwhile.
class ImportBatch {
public:
    explicit ImportBatch(ContactTables& tables);
    ~ImportBatch(); // ends the batch when `end` was not called, logging a failure
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

    // The saves reach both table files, and the views come back. Answers why the saves could not be completed, empty when they were.
    QString end();

private:
    ContactTables& m_tables;
    bool m_ended = false;
};

// Runs the saves in one batch. A save the tables refuse stops them and its row is given up;
// what was saved before it still reaches the files. Answers why the saves stopped or could not
// reach the files, empty when all of them did.
QString SaveInOneBatch(ContactTables& tables, const std::function<void()>& saves);

// Adds new contacts with their membership row in a group. Expects the contact lifecycle
// installed on the tables: appending a membership row inserts its contact, saving it saves
// the contact.
class GroupMemberAppender {
public:
    explicit GroupMemberAppender(ContactTables& tables);
    // Throws TableError when a save fails; the tables are then left editing.
    void add(const Contact& contact, const QString& group);

private:
    Table& m_photos;
    Table& m_memberships;
    int m_groupField;
    ContactFieldPositions m_contactFields;
};
