#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// An Excel 97-2003 workbook (BIFF8 in a compound file) of one sheet: the titles, then the rows
// `nextRow` gives, every value a text cell. Answers the file's bytes, or sets `error` when the
// rows do not fit the format (65,536 rows of 256 columns, 255 characters to a cell).
QByteArray XlsWorkbookBytes(const QString& sheet, const QStringList& titles,
                            const std::function<bool(QStringList& row)>& nextRow, QString& error);
