#pragma once

#include "ImportSource.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A workbook opened for import: its sheets by name, in workbook order, and each sheet read as
// the import's columns and rows (the first row naming the columns). Excel 97-2003 (.xls),
// Office Open XML (.xlsx) and OpenDocument (.ods) workbooks are read, told apart by their
// contents, not their names. Sheets are read as a stream: the file never sits whole in memory.
class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    virtual QStringList sheets() const = 0;
    // Answers nothing and sets `error` when the sheet cannot be read.
    virtual std::optional<ImportSource> readSheet(const QString& sheet, QString& error) = 0;
};

// Null, with `error` saying why, when the file cannot be opened or is not a workbook.
std::unique_ptr<WorkbookReader> OpenWorkbook(const QString& path, QString& error);
