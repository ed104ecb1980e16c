/*
 * Exports a table view to a workbook. It first collects the visible columns in their on-screen
 * order, with their header titles. WriteWorkbook then pulls one row per callback, filled from the
 * model's FileTextRole, and result.rows counts the rows written. A wait cursor shows for the whole
 * export.
 */
#include "SpreadsheetExport.h"

#include "MembershipModel.h"
#include "WorkbookWriter.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>

SpreadsheetExportResult ExportToSpreadsheet(const QTableView& grid, const QString& path,
                                            const QString& sheet)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QAbstractItemModel* model = grid.model();
    const QHeaderView* header = grid.horizontalHeader();
    QList<int> columns;
    QStringList titles;
    // Visual order is mapped to model columns, so a column dragged to the front (visual 0, logical
    // 3) is written first; hidden columns are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        columns << column;
        titles << model->headerData(column, Qt::Horizontal).toString();
    }
    // The model reads each row where it lies: the grid's current row stays where it is.
    SpreadsheetExportResult result;
    result.error = WriteWorkbook(path, sheet, titles, [&](QStringList& values) {
        // result.rows is also the index of the next row to read. Returning false once all rows are
        // read ends the sheet, so an empty model writes only the titles.
        if (result.rows == model->rowCount())
            return false;
        values.clear();
        for (const int column : std::as_const(columns))
            values << model->index(result.rows, column).data(MembershipModel::FileTextRole).toString();
        ++result.rows;
        return true;
    });
    QGuiApplication::restoreOverrideCursor();
    return result;
}
