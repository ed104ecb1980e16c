// Workbooks to import: any bytes under each of the names the import window opens, every sheet
// read.
#include "FuzzInput.h"
#include "WorkbookReader.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const std::unique_ptr<WorkbookReader> workbook =
        OpenWorkbook(fuzzFile(data, size, QStringLiteral("contacts.xlsx")), error);
    if (!workbook)
        return 0;
    for (const QString& sheet : workbook->sheets()) {
        const std::optional<ImportSource> rows = workbook->readSheet(sheet, error);
        if (rows)
            for (const QStringList& row : rows->rows)
                if (row.size() != rows->columns.size())
                    __builtin_trap();
    }
    return 0;
}
