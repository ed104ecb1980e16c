#pragma once

#include <QString>

class QTableView;

// What an export to a workbook did: the error, empty on success, and the rows written after
// the titles.
struct SpreadsheetExportResult {
    QString error;
    int rows = 0;
};

// Writes the grid as it shows: its visible columns in their order, each titled as shown, and
// every row of its model, into a new workbook at `path` with one sheet named `sheet`.
SpreadsheetExportResult ExportToSpreadsheet(const QTableView& grid, const QString& path,
                                            const QString& sheet);
