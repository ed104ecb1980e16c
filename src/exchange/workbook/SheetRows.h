#pragma once

#include "ImportSource.h"

#include <QString>
#include <vector>

// A sheet's cells, as a workbook reader finds them, turned into the import's columns and rows.
// The first row names the columns, as spreadsheet drivers read a sheet: a column without a
// name in it is called "F" and its number. Later rows are padded to the columns; rows after
// the last one holding a value are not kept.
class SheetRows {
public:
    // Rows and columns count from 0; cells arrive row after row, left to right.
    void cell(qsizetype row, qsizetype column, const QString& text);
    ImportSource finish();

    // Beyond these a cell is left out: the largest sheet the common programs make.
    static constexpr qsizetype MaximumRows = 1048576;
    static constexpr qsizetype MaximumColumns = 16384;

private:
    std::vector<QStringList> m_rows;
    qsizetype m_columns = 0;
};
