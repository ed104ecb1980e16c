#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Writes a new workbook at `path` with one sheet named `sheet`, as Office Open XML (.xlsx), or
// Excel 97-2003 when the name ends in ".xls": the titles as its first row,
// then one row per call of `nextRow` until it answers false. Every value is written as a text
// cell: a value beginning with "=", "+", "-" or "@" stays the text it is, never a formula.
// An existing file is replaced only once the new one is whole. Answers the error, empty on
// success.
QString WriteWorkbook(const QString& path, const QString& sheet, const QStringList& titles,
                      const std::function<bool(QStringList& row)>& nextRow);
