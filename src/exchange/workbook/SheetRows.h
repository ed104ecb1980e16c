#pragma once

#include "ImportSource.h"

#include <QString>
#include <optional>
#include <vector>

// A sheet's cells, as a workbook reader finds them, turned into the import's columns and rows.
// The first row names the columns, as spreadsheet drivers read a sheet: a column without a
// name in it is called "F" and its number. Later rows are padded to the columns; rows after
// the last one holding a value are not kept.
class SheetRows {
public:
    // Rows and columns count from 0; cells arrive row after row, left to right.
    void cell(qsizetype row, qsizetype column, const QString& text);
    // The reader is about to store cells up to this row and column, a repeated row say: when
    // they would make the sheet outgrow MaximumCells it is full at once, before they are
    // copied one by one.
    void announce(qsizetype lastRow, qsizetype lastColumn);
    // True once the cells reach past MaximumCells; the reader stops there.
    bool full() const { return m_full; }
    // The rows; none, with `error` saying why, when the sheet outgrew MaximumCells.
    std::optional<ImportSource> finish(QString& error);

    // Beyond these a cell is left out: the largest sheet the common programs make.
    static constexpr qsizetype MaximumRows = 1048576;
    static constexpr qsizetype MaximumColumns = 16384;
    // Rows times columns, once every row is padded: a few cells far apart, or one cell
    // repeated, must not make a sheet that fills the memory.
    static constexpr qsizetype MaximumCells = qsizetype(1) << 24;

private:
    // Whether a sheet of that many rows and columns would outgrow MaximumCells; it is then full.
    bool outgrows(qsizetype rows, qsizetype columns);

    std::vector<QStringList> m_rows;
    qsizetype m_columns = 0;
    bool m_full = false;
};
