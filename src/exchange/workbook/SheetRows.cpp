/*
 * Collects cell text into a grid of rows and tracks the widest column count, refusing any cell
 * that would push the padded grid past MaximumCells. finish then makes the first row the column
 * names and hands over the remaining rows.
 */
#include "SheetRows.h"

#include "TranslateText.h"

void SheetRows::cell(qsizetype row, qsizetype column, const QString& text)
{
    if (m_full || text.isEmpty() || row < 0 || column < 0 || row >= MaximumRows ||
        column >= MaximumColumns)
        return;
    const qsizetype rows = qMax(qsizetype(m_rows.size()), row + 1);
    const qsizetype columns = qMax(m_columns, column + 1);
    // The check is on the padded size: one cell at row 100000, column 200 makes 100001 × 201 =
    // 20100201 cells, more than 16777216, so the sheet becomes full and is emptied.
    if (outgrows(rows, columns))
        return;
    if (qsizetype(m_rows.size()) <= row)
        m_rows.resize(size_t(row) + 1);
    QStringList& values = m_rows[size_t(row)];
    if (values.size() <= column)
        values.resize(column + 1);
    values[column] = text;
    m_columns = columns;
}

void SheetRows::announce(qsizetype lastRow, qsizetype lastColumn)
{
    if (m_full || lastRow < 0 || lastColumn < 0)
        return;
    // Indices are capped at the maxima first, matching cell, which leaves out anything beyond
    // them.
    outgrows(qMax(qsizetype(m_rows.size()), qMin(lastRow, MaximumRows - 1) + 1),
             qMax(m_columns, qMin(lastColumn, MaximumColumns - 1) + 1));
}

bool SheetRows::outgrows(qsizetype rows, qsizetype columns)
{
    if (rows * columns <= MaximumCells)
        return false;
    m_full = true;
    // Once the sheet is full, its rows are dropped, since finish returns none.
    m_rows.clear();
    return true;
}

std::optional<ImportSource> SheetRows::finish(QString& error)
{
    if (m_full) {
        error = TranslateText(QStringLiteral("The sheet is too large: it would hold more than %1 cells."))
                    .arg(MaximumCells);
        return std::nullopt;
    }
    ImportSource source;
    source.kind = ImportSource::Kind::Workbook;
    if (m_rows.empty())
        return source;
    QStringList names = m_rows.front();
    // The name row is padded to the widest row, so a blank third name becomes "F3".
    names.resize(m_columns);
    for (qsizetype column = 0; column < m_columns; ++column)
        if (names[column].trimmed().isEmpty())
            names[column] = QStringLiteral("F") + QString::number(column + 1);
    source.columns = names;
    source.rows.reserve(m_rows.size() - 1);
    for (size_t row = 1; row < m_rows.size(); ++row) {
        // Each data row is padded to the column count before it is moved out, and the grid is
        // reset afterwards.
        m_rows[row].resize(m_columns);
        source.rows.push_back(std::move(m_rows[row]));
    }
    m_rows.clear();
    m_columns = 0;
    return source;
}
