// A sheet of generated contact rows written to .xlsx, then read back as the import reads it,
// against Python's openpyxl reading the same file in read-only mode, every cell.
#include "BenchSupport.h"
#include "WorkbookReader.h"
#include "WorkbookWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// The number of titles sets the cells per row in the openpyxl cell-count check.
const QStringList Titles{"Name",  "Phone (home)", "Phone (mobile)", "E-mail", "Date",
                         "Group", "Address",      "City",           "Zip code", "Country"};

// One contact row; every tenth with a value that looks like a formula.
QStringList contactRow(int row)
{
    const QString number = QString::number(row);
    return {(row % 10 == 0 ? QStringLiteral("=") : QString()) + QStringLiteral("Contact ") + number,
            QStringLiteral("21 %1").arg(row % 1000000, 6, 10, QLatin1Char('0')),
            QStringLiteral("91 %1").arg((row * 7) % 1000000, 6, 10, QLatin1Char('0')),
            QStringLiteral("contact%1@example.org").arg(number),
            QStringLiteral("%1/%2/19%3").arg(row % 28 + 1).arg(row % 12 + 1).arg(row % 90 + 10),
            QStringLiteral("GROUP:\\Friends"),
            QStringLiteral("Rua Nova, %1").arg(row % 300),
            QStringLiteral("Lisboa"),
            QStringLiteral("1000-%1").arg(row % 1000, 3, 10, QLatin1Char('0')),
            QStringLiteral("Portugal")};
}

// The script opens the workbook read-only and counts every cell of the active sheet, title row
// included. It prints elapsed milliseconds and the cell count.
const char* const OpenpyxlReader = R"(
import sys, time, openpyxl
start = time.perf_counter()
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
cells = 0
for row in book.active.iter_rows(values_only=True):
    for value in row:
        cells += 1
print((time.perf_counter() - start) * 1000, cells)
)";

} // namespace

int main(int argc, char* argv[])
{
    bench::useOffscreenPlatformWithoutDisplay();
    QCoreApplication app(argc, argv);
    bench::CommandLine commandLine(
        {QStringLiteral("Writes a sheet of generated contact rows to an .xlsx workbook, reads it back as the\n"
                        "import does, and compares with openpyxl reading the same file (read-only mode)."),
         {{QStringLiteral("rows"), QStringLiteral("N"), QStringLiteral("how many rows the sheet holds"),
           QStringLiteral("100000")}},
         QStringLiteral("  xlsx_export_ms                  the workbook written\n"
                        "  xlsx_import_ms                  the workbook opened and its sheet read\n"
                        "  openpyxl_read_ms                openpyxl reading every cell of the same file\n"
                        "  import_vs_openpyxl              the import's time over openpyxl's\n"
                        "  rss_mb                          this process's resident memory at the end")});
    if (const auto exitCode = commandLine.read(app.arguments()))
        return *exitCode;
    const int rows = commandLine.number(QStringLiteral("rows"));
    // The temporary directory and the workbook in it are removed when work goes out of scope.
    QTemporaryDir work;
    const QString file = QDir(work.path()).filePath(QStringLiteral("contacts.xlsx"));

    // The callback hands out rows 0 to rows-1, one per call, and returns false once written
    // reaches rows, which ends the sheet.
    int written = 0;
    QString error;
    // The export time includes generating each row inside the callback.
    bench::report("xlsx_export_ms", bench::timeMs([&] {
                      error = WriteWorkbook(file, QStringLiteral("Contacts"), Titles,
                                            [&](QStringList& row) {
                                                if (written == rows)
                                                    return false;
                                                row = contactRow(written++);
                                                return true;
                                            });
                  }),
                  "ms");
    if (!error.isEmpty()) {
        qWarning("export failed: %s", qPrintable(error));
        return 1;
    }

    std::optional<ImportSource> sheet;
    // The import time covers opening the file and reading its first sheet. If the workbook cannot
    // be opened, sheet stays empty and error holds the reason.
    const double importMs = bench::timeMs([&] {
        const std::unique_ptr<WorkbookReader> workbook = OpenWorkbook(file, error);
        if (workbook)
            sheet = workbook->readSheet(workbook->sheets().value(0), error);
    });
    // The check expects the sheet's rows to hold only the data rows, without the title row.
    if (!sheet || qsizetype(sheet->rows.size()) != rows) {
        qWarning("import read %zu of %d rows: %s", sheet ? sheet->rows.size() : size_t(0), rows,
                 qPrintable(error));
        return 1;
    }
    bench::report("xlsx_import_ms", importMs, "ms");

    const std::optional<bench::PythonAnswer> openpyxl =
        bench::runPythonReference(OpenpyxlReader, file);
    if (!openpyxl)
        return 1;
    // The title row is counted here: with 100000 rows and 10 titles, openpyxl must report 100001 ×
    // 10 = 1000010 cells.
    if (openpyxl->count != qint64(rows + 1) * Titles.size()) {
        qWarning("openpyxl read %lld cells", openpyxl->count);
        return 1;
    }
    bench::report("openpyxl_read_ms", openpyxl->ms, "ms");
    bench::report("import_vs_openpyxl", importMs / openpyxl->ms, "x");
    bench::report("rss_mb", bench::rssMb(), "MB");
    return 0;
}
