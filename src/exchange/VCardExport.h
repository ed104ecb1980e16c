#pragma once

#include <QString>

class Table;

// What an export to a vCard file did: the error text, empty on success, and the number of
// cards written.
struct VCardExportResult {
    QString error;
    int cards = 0;
};

// Writes one vCard 3.0 per contact of the visible rows of the membership table, in view order
// (a contact on several rows once), with its picture, to `path`. The file is replaced whole
// or not at all. Both tables come back to their rows and orders.
VCardExportResult ExportToVCard(Table& namesGroups, Table& photos, const QString& path);
