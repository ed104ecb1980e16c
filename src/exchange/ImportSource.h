#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What the import window shows and imports from: the source's column names and its rows,
// each row holding one text per column. Text files and workbooks both arrive as this.
struct ImportSource {
    enum class Kind { TextFile, Workbook };
    Kind kind = Kind::TextFile;
    QStringList columns;
    std::vector<QStringList> rows;
};
