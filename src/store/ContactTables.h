#pragma once

#include "Table.h"

#include <QString>

// The four tables of contact data and the files they live in, inside the data directory.
class ContactTables {
public:
    static inline const QString PhotosFile = QStringLiteral("photos.txt");
    static inline const QString NamesGroupsFile = QStringLiteral("namesGroups.txt");
    static inline const QString PeopleFile = QStringLiteral("people.txt");
    static inline const QString PhotosPeopleFile = QStringLiteral("photosPeople.txt");

    static FieldList photosFields();
    static FieldList namesGroupsFields();
    static FieldList peopleFields();
    static FieldList photosPeopleFields();

    // Each table file of a data directory with the fields its table holds.
    struct FileLayout {
        QString fileName;
        FieldList fields;
    };
    static QList<FileLayout> fileLayouts();

    explicit ContactTables(const QString& dataDirectory);

    // Contacts, one row each.
    Table ClientDataSetPhotos;
    // Group memberships, one row per contact and folder; contact columns computed.
    Table ClientDataSetNamesGroups;
    // People, places and events.
    Table ClientDataSetPeople;
    // Links from contacts to people rows.
    Table ClientDataSetPhotosPeople;

    // Opens the contacts and membership tables, creating empty files for missing ones. A batch
    // that a program ended half way through committing is mended first.
    void openContactTables();

    // Saves to the contacts and membership tables made between these calls reach both files.
    // The files commit one after the other; until both have, the contacts file carries a
    // note, and an opening that finds it removes the contacts no membership row points at and
    // the rows that point at no contact: all that a program ended in between can leave.
    void beginBatch();
    // Answers why the saves could not be completed, empty when they were. When the contacts
    // file refuses them, the membership rows are dropped too.
    QString endBatch();
    // Drops the saves of both tables.
    void rollbackBatch();
    // Opens the two people tables; a missing one starts empty and reaches the disk at close.
    void openPeopleTables();
    void closeAll();

private:
    static void openCreatingInMemory(Table& table);
    void mendUnfinishedBatch();
};

// A read-only view of a table file, independent of the program's open tables; it sees what
// has been saved to the file.
std::unique_ptr<Table> openTableView(const QString& path, const QString& ordering = {},
                                     const QString& filter = {});
