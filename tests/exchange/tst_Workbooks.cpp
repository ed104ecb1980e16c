// Workbooks exchanged with a real spreadsheet program: LibreOffice writes the three formats
// the import reads, and reads back the workbook the export writes.
#include "CompoundFile.h"
#include "LibreOffice.h"
#include "ShortDate.h"
#include "TestFiles.h"
#include "WorkbookReader.h"
#include "WorkbookWriter.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Three sheets: one with every kind of cell, one whose first row is empty, one empty sheet.
QByteArray threeSheets()
{
    return LibreOffice::flatSpreadsheet(
        {{QStringLiteral("Friends"),
          {{"Name", "City", "Birthday", "Phone", "Share"},
           {"José Açores", "Évora", "@1985-05-20", "#912345678", "#0.25"},
           {"Bo", "", "", "", ""},
           {"", "", "", "", ""},
           {"Ana Sá", "Faro", "", "#21000111", ""}}},
         {QStringLiteral("Work"), {{"", ""}, {"Rui", "Porto"}}},
         {QStringLiteral("Empty"), {}}});
}

} // namespace

class TestWorkbooks : public QObject {
    Q_OBJECT

    QTemporaryDir m_directory;
    QString m_flat;

private slots:
    void initTestCase()
    {
        if (!LibreOffice::available())
            QSKIP("soffice (Debian's libreoffice-calc-nogui) is not installed");
        m_flat = m_directory.filePath(QStringLiteral("contacts.fods"));
        writeFile(m_flat, threeSheets());
    }

    void workbooksWrittenByASpreadsheetProgram_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("Excel 97-2003") << "xls";
        QTest::newRow("Office Open XML") << "xlsx";
        QTest::newRow("OpenDocument") << "ods";
    }
    void workbooksWrittenByASpreadsheetProgram()
    {
        QFETCH(QString, format);
        const QString path = LibreOffice::convert(m_flat, format, m_directory.path());
        QVERIFY(!path.isEmpty());
        QString error;
        const std::unique_ptr<WorkbookReader> workbook = OpenWorkbook(path, error);
        QVERIFY2(workbook, qPrintable(error));
        QCOMPARE(workbook->sheets(), (QStringList{"Friends", "Work", "Empty"}));

        std::optional<ImportSource> friends = workbook->readSheet(QStringLiteral("Friends"), error);
        QVERIFY2(friends, qPrintable(error));
        QCOMPARE(friends->kind, ImportSource::Kind::Workbook);
        QCOMPARE(friends->columns, (QStringList{"Name", "City", "Birthday", "Phone", "Share"}));
        const std::vector<QStringList> expected{
            {"José Açores", "Évora", ShortDateText(QDate(1985, 5, 20)), "912345678", "0.25"},
            {"Bo", "", "", "", ""},
            {"", "", "", "", ""},
            {"Ana Sá", "Faro", "", "21000111", ""}};
        QCOMPARE(friends->rows, expected);

        // A first row without names: the columns are named by their numbers.
        const std::optional<ImportSource> work = workbook->readSheet(QStringLiteral("Work"), error);
        QVERIFY2(work, qPrintable(error));
        QCOMPARE(work->columns, (QStringList{"F1", "F2"}));
        QCOMPARE(work->rows, (std::vector<QStringList>{{"Rui", "Porto"}}));

        const std::optional<ImportSource> empty = workbook->readSheet(QStringLiteral("Empty"), error);
        QVERIFY2(empty, qPrintable(error));
        QVERIFY(empty->columns.isEmpty() && empty->rows.empty());
        QVERIFY(!workbook->readSheet(QStringLiteral("Missing"), error));
    }

    void filesThatAreNoWorkbooksSayWhy_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("Name;City\r\nAna;Faro\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zip cut short") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8);
        QTest::newRow("compound file cut short")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10);
    }
    void filesThatAreNoWorkbooksSayWhy()
    {
        QFETCH(QByteArray, content);
        const QString path = m_directory.filePath(QStringLiteral("broken.xls"));
        writeFile(path, content);
        QString error;
        QVERIFY(!OpenWorkbook(path, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!OpenWorkbook(m_directory.filePath(QStringLiteral("missing.xlsx")), error));
    }

    // A workbook saved with a password keeps its sheets in an encrypted package, which says
    // so rather than that the file is no workbook.
    void passwordProtectedWorkbookSaysSo()
    {
        const QString path = m_directory.filePath(QStringLiteral("locked.xlsx"));
        writeFile(path, CompoundFileWithStream(QStringLiteral("EncryptedPackage"),
                                               QByteArray(6000, '\x5a')));
        QString error;
        QVERIFY(!OpenWorkbook(path, error));
        QCOMPARE(error, QStringLiteral("The workbook is protected by a password."));
    }

    // A file that makes the Excel 97-2003 library overrun its own stack is only refused: the
    // library runs in a process of its own.
    void workbookThatCrashesItsReaderIsRefused()
    {
        const QString workbook = QStringLiteral(FUZZ_CORPUS "/workbook/freexl-stack-underflow.xls");
        QString error;
        QVERIFY(!OpenWorkbook(workbook, error));
        QVERIFY(!error.isEmpty());

        // A reader that dies of the file costs this process nothing but the answer.
        const QString dying = m_directory.filePath(QStringLiteral("dying-reader"));
        writeFile(dying, "#!/bin/sh\nkill -SEGV $$\n");
        QFile::setPermissions(dying, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray reader = qgetenv("VELTRANO_XLS_READER");
        qputenv("VELTRANO_XLS_READER", dying.toLocal8Bit());
        error.clear();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("reader .* failed")));
        const bool opened = OpenWorkbook(workbook, error) != nullptr;
        qputenv("VELTRANO_XLS_READER", reader);
        QVERIFY(!opened);
        QCOMPARE(error, QStringLiteral("The workbook cannot be read."));
    }

    void halfAWorkbookIsRefused()
    {
        const QString whole = LibreOffice::convert(m_flat, QStringLiteral("xlsx"), m_directory.path());
        QVERIFY(!whole.isEmpty());
        const QByteArray bytes = readFile(whole);
        const QString half = m_directory.filePath(QStringLiteral("half.xlsx"));
        writeFile(half, bytes.left(bytes.size() / 2));
        QString error;
        QVERIFY(!OpenWorkbook(half, error));
        QVERIFY(!error.isEmpty());
    }

    // The spreadsheet program reads back exactly the rows written, a value that looks like a
    // formula included: it stays text. An older file of the name is replaced.
    void exportedWorkbookReadsBackAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Office Open XML") << "exported.xlsx";
        QTest::newRow("Excel 97-2003") << "exported.xls";
    }
    void exportedWorkbookReadsBackAsWritten()
    {
        QFETCH(QString, name);
        const QString path = m_directory.filePath(name);
        writeFile(path, "an older file to be replaced");
        const QList<QStringList> rows{{"=1+1", "+351 912 345 678", "@home"},
                                      {"-5", "José Açores", ""},
                                      {"", "", "last"}};
        const QString error = writeRows(path, {"Name", "Phone", "Note"}, rows);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QString readError;
        const std::unique_ptr<WorkbookReader> ours = OpenWorkbook(path, readError);
        QVERIFY2(ours, qPrintable(readError));
        QCOMPARE(ours->sheets(), QStringList{"Contacts"});

        const QString csv = LibreOffice::convert(
            path, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"), m_directory.path());
        QVERIFY(!csv.isEmpty());
        QCOMPARE(QString::fromUtf8(readFile(csv)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"Name;Phone;Note", "=1+1;+351 912 345 678;@home",
                              "-5;José Açores;", ";;last"}));
    }

    // An Excel 97-2003 file as large as the format holds: its allocation table outgrows the
    // compound file's header, and every row still reads back.
    void largestExcel97FileReadsBack()
    {
        const QString path = m_directory.filePath(QStringLiteral("large.xls"));
        QList<QStringList> rows;
        for (int row = 0; row < 65535; ++row)
            rows.append({QStringLiteral("Contact number %1").arg(row),
                         QStringLiteral("contact%1@example.org").arg(row), QStringLiteral("Lisboa")});
        const QString error = writeRows(path, {"Name", "E-mail", "City"}, rows);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QFileInfo(path).size() > 109 * 128 * 512); // more than the header's 109 table sectors
        QString readError;
        const std::unique_ptr<WorkbookReader> workbook = OpenWorkbook(path, readError);
        QVERIFY2(workbook, qPrintable(readError));
        const std::optional<ImportSource> sheet = workbook->readSheet(QStringLiteral("Contacts"), readError);
        QVERIFY2(sheet, qPrintable(readError));
        QCOMPARE(qsizetype(sheet->rows.size()), rows.size());
        QCOMPARE(sheet->rows.back(), rows.last());

        rows.append({QStringLiteral("one row too many")});
        QVERIFY(!writeRows(path, {"Name"}, rows).isEmpty());
        QVERIFY(!writeRows(path, {"Name"}, {{QString(256, QLatin1Char('x'))}}).isEmpty());
        // A refused export leaves the file it would have replaced.
        QCOMPARE(workbook->sheets(), QStringList{"Contacts"});
        QVERIFY(OpenWorkbook(path, readError));
    }

private:
    static QString writeRows(const QString& path, const QStringList& titles,
                             const QList<QStringList>& rows)
    {
        qsizetype next = 0;
        return WriteWorkbook(path, QStringLiteral("Contacts"), titles, [&](QStringList& row) {
            if (next == rows.size())
                return false;
            row = rows[next++];
            return true;
        });
    }
};

QTEST_GUILESS_MAIN(TestWorkbooks)
#include "tst_Workbooks.moc"
