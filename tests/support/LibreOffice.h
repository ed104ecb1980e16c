#pragma once

#include <QString>
#include <QStringList>

// LibreOffice run headless, as the spreadsheet program on the other side of the workbook
// tests: it makes workbooks in each format from a flat OpenDocument file written by the test,
// and turns the workbooks the program writes back into text.
namespace LibreOffice {

// Whether soffice is there to be run; the tests skip, saying so, where it is not.
bool available();

// Converts `file` with `filter` (an extension such as "xlsx", optionally followed by ":" and
// the filter's name and options) into `directory`; answers the new file's path, empty on
// failure (which is logged).
QString convert(const QString& file, const QString& filter, const QString& directory);

// A flat OpenDocument spreadsheet (.fods) of the given sheets, each a name and its rows of
// cells. A cell is text, or "#" and a number (a number cell), or "@" and a year-month-day date
// (a date cell); an empty text is an empty cell.
QByteArray flatSpreadsheet(const QList<std::pair<QString, QList<QStringList>>>& sheets);

} // namespace LibreOffice
