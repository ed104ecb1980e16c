// veltrano-xls-reader: reads an Excel 97-2003 workbook for the contact manager, in a process of
// its own. "veltrano-xls-reader FILE" answers the sheets' names; "veltrano-xls-reader FILE SHEET"
// answers that sheet's columns and rows. The answer goes to the standard output as a Qt data
// stream: true and the answer, or false and the error.
#include "FreeXlWorkbook.h"
#include "XlsReaderAnswer.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2 || arguments.size() > 3)
        return 2;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    QDataStream answer(&out);
    QString error;
    const std::unique_ptr<WorkbookReader> workbook = OpenFreeXlWorkbook(arguments[1], error);
    if (!workbook) {
        writeXlsReaderError(answer, error);
        return 0;
    }
    if (arguments.size() == 2) {
        writeXlsReaderSheets(answer, workbook->sheets());
        return 0;
    }
    const std::optional<ImportSource> sheet = workbook->readSheet(arguments[2], error);
    if (sheet)
        writeXlsReaderSheet(answer, *sheet);
    else
        writeXlsReaderError(answer, error);
    return 0;
}
