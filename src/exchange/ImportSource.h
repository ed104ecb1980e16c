#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// What the import window shows and imports from: the source's column names and its rows,
// each row holding one text per column. Text files and workbooks both arrive as this.
struct ImportSource {
    enum class Kind { TextFile, Workbook };
    Kind kind = Kind::TextFile;
    QStringList columns;
    std::vector<QStringList> rows;
    // The text the rows' values were cut from, when they share its memory instead of holding
    // copies (a file of a hundred thousand rows is then a hundred thousand allocations, not
    // millions). Those values last as long as a source holding this text.
    std::shared_ptr<const QString> text;
};
