#pragma once

#include "Contact.h"

#include <QString>
#include <QStringList>
#include <span>

class ContactSnapshots;
class Table;

// The membership table's fields an exported line holds, in column order.
QStringList CsvExportFields();

// The exported columns after Name, Group and Date: the field each is named after and the
// contact text it holds.
struct CsvTextColumn {
    const QString& field;
    QString Contact::*member;
};
std::span<const CsvTextColumn> CsvExportTextColumns();

// One line of the file: the values joined by ";", each ";" inside a value turned into ",".
QString CsvLine(QStringList values);

// What an export did: the error text, empty on success, and the number of contact lines
// written after the header.
struct CsvExportResult {
    QString error;
    int rows = 0;
};

// Writes the header and one line per visible row of the membership table, in view order, to
// `path` (UTF-8, CR LF). The contact columns come from the contacts' snapshots, which the
// membership table's computed fields show. The current row and the controls come back as they
// were.
CsvExportResult ExportToCsv(Table& namesGroups, const ContactSnapshots& snapshots,
                            const QString& path);
