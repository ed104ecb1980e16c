// Workbooks exchanged with a real spreadsheet program: LibreOffice writes the three formats
// the import reads, and reads back the workbook the export writes.
#include "LibreOffice.h"
#include "ShortDate.h"
#include "TestFiles.h"
#include "WorkbookReader.h"
#include "WorkbookWriter.h"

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
    // formula included: it stays text.
    void exportedWorkbookReadsBackAsWritten()
    {
        const QString path = m_directory.filePath(QStringLiteral("exported.xlsx"));
        writeFile(path, "an older file to be replaced");
        const QList<QStringList> rows{{"=1+1", "+351 912 345 678", "@home"},
                                      {"-5", "José Açores", ""},
                                      {"", "", "last"}};
        qsizetype next = 0;
        const QString error =
            WriteWorkbook(path, QStringLiteral("Contacts"), {"Name", "Phone", "Note"},
                          [&](QStringList& row) {
                              if (next == rows.size())
                                  return false;
                              row = rows[next++];
                              return true;
                          });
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
};

QTEST_GUILESS_MAIN(TestWorkbooks)
#include "tst_Workbooks.moc"
