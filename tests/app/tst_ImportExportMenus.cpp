/*
 * Runs contacts into and out of the running program through its import and export menu actions,
 * its buttons and the import window, then checks the List view grid, the table files on disk and
 * the files written. Each test makes its own ProgramHome and ProgramRun. Before any action that
 * asks for a file name, the test puts that name in run.prompter.fileAnswers, and it reads the
 * messages shown back from run.prompter.shown. The helpers in the anonymous namespace close the
 * splash, find the import window, flatten the List view's model into "a|b|c" strings and read the
 * table file directly. The helpers after it have LibreOffice write and read .xlsx workbooks.
 * initTestCase fixes the default QLocale first, so the date strings the tests build are the same
 * on every machine.
 */
#include "ContactLifecycle.h"
#include "ContactTables.h"
#include "DayNumber.h"
#include "FormContactManager.h"
#include "LibreOffice.h"
#include "ProgramHome.h"
#include "SplashScreenContacts.h"
#include "StartupFixture.h"
#include "WorkbookWriter.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The running program's main window, shown as after the splash.
TFormContactManager& shownMainWindow(ProgramRun& run)
{
    // The splash is closed before the main window is shown, which is the order of a normal
    // start-up.
    run.program->splash().close();
    run.program->showMainWindow();
    return run.program->mainWindow();
}

// "Import contacts from file", a window of its own once a file is opened.
QWidget* importWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("FormImportExportFromExcel"))
            return window;
    return nullptr;
}

// The cells of the "List" view, each row's given columns joined by "|".
QStringList listViewRows(TFormContactManager& main, const QStringList& columns)
{
    const QAbstractItemModel* model =
        main.findChild<QAbstractItemView*>(QStringLiteral("DBGridListaFotos"))->model();
    // Columns are found by their header title, not by position, and `sections` follows the order
    // of `columns`. A title that no column has adds nothing, and a title that two columns share
    // adds both. For example, {"Name", "Date", "City"} gives rows such as "Good One|<short
    // date>|Porto".
    QList<int> sections;
    for (const QString& column : columns)
        for (int section = 0; section < model->columnCount(); ++section)
            if (model->headerData(section, Qt::Horizontal).toString() == column)
                sections << section;
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int section : std::as_const(sections))
            cells << model->index(row, section).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// Each contact the table file holds: its Name, Date and City joined by "|".
QStringList storedContacts(const QString& path)
{
    // Reads the file through its own table view rather than through the program's grid, walking
    // the records with first/next until eof.
    auto contacts = openTableView(path);
    QStringList stored;
    for (contacts->first(); !contacts->eof(); contacts->next()) {
        // A null Date becomes an invalid QDate, whose ISO string is empty. So a contact without a
        // date reads as "=Eve||Faro".
        const QDate date = contacts->isNull(QStringLiteral("Date"))
                               ? QDate()
                               : DayNumber::toDate(contacts->asDate(QStringLiteral("Date")));
        stored << QStringList{contacts->asString(QStringLiteral("Name")),
                              date.toString(Qt::ISODate),
                              contacts->asString(QStringLiteral("City"))}
                      .join(u'|');
    }
    return stored;
}

} // namespace

// The workbook LibreOffice makes of `sheets`, as an .xlsx file in `directory`.
QString workbookFile(const QString& directory,
                     const QList<std::pair<QString, QList<QStringList>>>& sheets)
{
    // Writes a flat spreadsheet file named friends.fods into `directory`, then has LibreOffice
    // convert it to xlsx in that directory. The test treats an empty returned path as failure.
    const QString flat = QDir(directory).filePath(QStringLiteral("friends.fods"));
    writeFile(flat, LibreOffice::flatSpreadsheet(sheets));
    return LibreOffice::convert(flat, QStringLiteral("xlsx"), directory);
}

// The lines LibreOffice reads in a workbook, its cells separated by ";".
QStringList workbookLines(const QString& workbook, const QString& directory)
{
    // The CSV filter options are handed to LibreOffice as given. The result is read as UTF-8 and
    // split on '\n', dropping empty pieces, so a final newline adds no empty line.
    const QString csv = LibreOffice::convert(
        workbook, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"), directory);
    return QString::fromUtf8(readFile(csv)).split(u'\n', Qt::SkipEmptyParts);
}

// Contacts come in through File > Import > "From text file" and go out through
// File > "Export to CSV", in the running program.
class TestImportExportMenus : public QObject {
    Q_OBJECT

private slots:
    // Sets a fixed default locale before any test, so QLocale() short dates (such as the expected
    // March 15 value) do not depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void textFileInCsvOut()
    {
        ProgramHome home;
        ProgramRun run;
        QVERIFY(run.startUp());
        TFormContactManager& main = shownMainWindow(run);

        // A header and three rows. The middle row has no name, and the record count of 2 expected
        // after the import shows that the nameless row is left out.
        const QString source = home.filePath(QStringLiteral("friends.csv"));
        writeFile(source, "Name;Phone Mobile;City\r\nAna Lee;912 345 678;Porto\r\n"
                          ";000;nowhere\r\nBruno Dias;913 000 111;Braga\r\n");
        // The answer is queued before the trigger, because the action asks for a file as it runs.
        run.prompter.fileAnswers = {source};
        main.findChild<QAction*>(QStringLiteral("FromTextFile1"))->trigger();
        QVERIFY(importWindow());
        QVERIFY(importWindow()->isVisible());
        QTest::mouseClick(importWindow()->findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                          Qt::LeftButton);
        QCOMPARE(run.program->tables().ClientDataSetPhotos.recordCount(), 2);

        const QString exported = home.filePath(QStringLiteral("out.csv"));
        run.prompter.fileAnswers = {exported};
        main.findChild<QAction*>(QStringLiteral("ExportToCSV1"))->trigger();
        // Checks only that there are at least three lines, and that a name from the first contact
        // and a phone from the second are in the file.
        const QList<QByteArray> lines = readFile(exported).split('\n');
        QVERIFY(lines.size() >= 3);
        QVERIFY(readFile(exported).contains("Ana Lee"));
        QVERIFY(readFile(exported).contains("913 000 111"));
    }

    // A workbook's second sheet chosen in the import window comes in; the List view, narrowed
    // by a search, goes out to a workbook that LibreOffice reads back as the view shows it.
    void workbookInWorkbookOut()
    {
        if (!LibreOffice::available())
            QSKIP("soffice (Debian's libreoffice-calc-nogui) is not installed");
        ProgramHome home;
        ProgramRun run;
        QVERIFY(run.startUp());
        TFormContactManager& main = shownMainWindow(run);
        // Two sheets, with "Old" first, so the import window opens on it. "Friends" has a row
        // whose name starts with '=' and has an empty date, to check that text like a formula is
        // kept as text.
        const QString workbook =
            workbookFile(home.path(), {{QStringLiteral("Old"), {{"Phone"}, {"#21000000"}}},
                                       {QStringLiteral("Friends"),
                                        {{"Name", "City", "Date"},
                                         {"Ana Lee", "Porto", "@1985-05-20"},
                                         {"=Eve", "Faro", ""}}}});
        QVERIFY(!workbook.isEmpty());

        run.prompter.fileAnswers = {workbook};
        QTest::mouseClick(run.find<QPushButton>(main, "BitBtnImportFromExcel"), Qt::LeftButton);
        QWidget* window = importWindow();
        QVERIFY(window && window->isVisible());
        auto* sheets = window->findChild<QComboBox*>(QStringLiteral("ComboBoxExcelSheets"));
        QVERIFY(sheets->isVisible());
        // The window starts on the first sheet, whose one column gives one mapping row.
        QCOMPARE(sheets->currentText(), QStringLiteral("Old"));
        auto* mapping = window->findChild<QTreeWidget*>(QStringLiteral("ListViewFields"));
        QCOMPARE(mapping->topLevelItemCount(), 1);
        QCOMPARE(mapping->headerItem()->text(0), QStringLiteral("Excel field"));
        sheets->setFocus();
        // With the combo focused, Down selects the next sheet. This rebuilds the mapping with one
        // row per column (three), and proposes "City" as the target for the second.
        QTest::keyClick(sheets, Qt::Key_Down);
        QCOMPARE(sheets->currentText(), QStringLiteral("Friends"));
        QCOMPARE(mapping->topLevelItemCount(), 3);
        QCOMPARE(mapping->topLevelItem(1)->text(1), QStringLiteral("City"));
        // No rule proposes a target for "Date": the user picks it.
        QTest::mouseClick(mapping->viewport(), Qt::LeftButton, {},
                          mapping->visualItemRect(mapping->topLevelItem(2)).center());
        QTest::keyClicks(window->findChild<QComboBox*>(QStringLiteral("ComboBoxFields")),
                         QStringLiteral("Date"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                          Qt::LeftButton);
        ContactTables& tables = run.program->tables();
        // Ana Lee keeps her date and city; "=Eve" is stored as the literal name with an empty
        // date.
        QCOMPARE(storedContacts(tables.ClientDataSetPhotos.fileName()),
                 (QStringList{"Ana Lee|1985-05-20|Porto", "=Eve||Faro"}));

        // Only the rows the search lets through go out, with the view's columns and titles.
        QTest::keyClicks(run.find<QLineEdit>(main, "EditSearchName"), QStringLiteral("Ana"));
        QCOMPARE(listViewRows(main, {"Name"}), QStringList{"Ana Lee"});
        const QString exported = home.filePath(QStringLiteral("out.xlsx"));
        run.prompter.fileAnswers = {exported};
        QTest::mouseClick(run.find<QPushButton>(main, "BitBtnExportToExcel"), Qt::LeftButton);
        QCOMPARE(run.prompter.shown.last(),
                 QStringLiteral("Number of rows exported: 1\nWritten to file:\n") + exported);
        const QStringList lines = workbookLines(exported, home.path());
        // A header line and one row, the row the search let through.
        QCOMPARE(lines.size(), 2);
        // The header follows the view's column titles, so Ana's empty second column shows up as
        // ";;" in her line.
        QVERIFY2(lines[0].startsWith(QLatin1String("Name;Phone (home);")), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QLatin1String("Ana Lee;;")), qPrintable(lines[1]));
        // The date is checked as LibreOffice writes it in its CSV: 5/20/1985.
        QVERIFY2(lines[1].contains(QLatin1String(";5/20/1985;")), qPrintable(lines[1]));

        // A name that looks like a formula goes out as the text it is.
        run.find<QLineEdit>(main, "EditSearchName")->clear();
        QTest::keyClicks(run.find<QLineEdit>(main, "EditSearchName"), QStringLiteral("=Eve"));
        QCOMPARE(listViewRows(main, {"Name"}), QStringList{"=Eve"});
        run.prompter.fileAnswers = {exported}; // the older file is replaced
        // This time the menu action is used instead of the button, so both ways of exporting are
        // covered.
        main.findChild<QAction*>(QStringLiteral("ExportToExcel1"))->trigger();
        // value(1) gives an empty string if the second line is missing, so the check fails with a
        // message instead of reading out of range.
        const QString eve = workbookLines(exported, home.path()).value(1);
        QVERIFY2(eve.startsWith(QLatin1String("=Eve;")), qPrintable(eve));
    }

    // A large workbook is read on another thread: the windows keep repainting meanwhile.
    void largeWorkbookIsReadWhileTheWindowsRepaint()
    {
        ProgramHome home;
        ProgramRun run;
        QVERIFY(run.startUp());
        TFormContactManager& main = shownMainWindow(run);
        const QString workbook = home.filePath(QStringLiteral("large.xlsx"));
        constexpr int Rows = 60000;
        int written = 0;
        // WriteWorkbook asks the lambda for rows until it returns false. ++written numbers them
        // Contact 1 to Contact 60000, and the row at index Rows - 1 is checked below. An empty
        // QString returned means the write succeeded.
        QCOMPARE(WriteWorkbook(workbook, QStringLiteral("Contacts"), {"Name", "City"},
                               [&](QStringList& row) {
                                   if (written == Rows)
                                       return false;
                                   row = {QStringLiteral("Contact %1").arg(++written),
                                          QStringLiteral("Porto")};
                                   return true;
                               }),
                 QString());

        // A zero-interval timer ticks only while the event loop runs. Since the grid is fully
        // loaded when the click returns, more than 10 ticks shows the loop kept turning while the
        // workbook was read.
        int ticks = 0;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, this, [&] { ++ticks; });
        ticking.start(0);
        run.prompter.fileAnswers = {workbook};
        QTest::mouseClick(run.find<QPushButton>(main, "BitBtnImportFromExcel"), Qt::LeftButton);
        // Stopped before the checks, so only ticks during the import are counted.
        ticking.stop();
        QVERIFY2(ticks > 10, qPrintable(QString::number(ticks)));
        auto* grid = importWindow()->findChild<QAbstractItemView*>(QStringLiteral("StringGrid1"));
        QCOMPARE(grid->model()->rowCount(), Rows);
        QCOMPARE(grid->model()->index(Rows - 1, 0).data().toString(),
                 QStringLiteral("Contact %1").arg(Rows));
    }

    // The import window's grid shows the file opened last, its short rows with empty cells.
    void importGridShowsTheFileOpenedLast()
    {
        ProgramHome home;
        ProgramRun run;
        QVERIFY(run.startUp());
        TFormContactManager& main = shownMainWindow(run);
        const QString longer = home.filePath(QStringLiteral("longer.csv"));
        const QString shorter = home.filePath(QStringLiteral("shorter.csv"));
        writeFile(longer, "Name;City\r\nAna;Porto\r\nBruno;Braga\r\nCarla;Faro\r\n");
        writeFile(shorter, "Name;Phone;City\r\nDuarte;21 000 000\r\n");

        run.prompter.fileAnswers = {longer};
        main.findChild<QAction*>(QStringLiteral("FromTextFile1"))->trigger();
        QVERIFY(importWindow());
        auto* grid = importWindow()->findChild<QAbstractItemView*>(QStringLiteral("StringGrid1"));
        // The tester watches the grid's model across both loads and fails the test on any
        // inconsistent model signal, for example when three rows drop to one.
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Scrolled to the bottom first, so the model shrinks while the view shows its last rows.
        grid->scrollToBottom();
        run.prompter.fileAnswers = {shorter};
        main.findChild<QAction*>(QStringLiteral("FromTextFile1"))->trigger();

        const QAbstractItemModel* rows = grid->model();
        // The shorter file's header has three titles, but its one row has only two values: the
        // grid keeps three columns, and the missing cell is empty.
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->columnCount(), 3);
        QCOMPARE(rows->headerData(2, Qt::Horizontal).toString(), QStringLiteral("City"));
        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("Duarte"));
        QCOMPARE(rows->index(0, 1).data().toString(), QStringLiteral("21 000 000"));
        QCOMPARE(rows->index(0, 2).data().toString(), QString());
    }

    // A date the import cannot read costs only that date: the row that holds it and the rows
    // after it come in, and the closing message says which value was left empty.
    void unreadableValueLosesNoRow()
    {
        ProgramHome home;
        ProgramRun run;
        QVERIFY(run.startUp());
        TFormContactManager& main = shownMainWindow(run);

        const QString source = home.filePath(QStringLiteral("dated.csv"));
        // Rows are counted from 1 after the header, so "Bad Date" is "Row 2" in the message. The
        // empty date of "After Bad" is not reported as an error.
        writeFile(source, "Name;Date;City\r\n"
                          "Good One;3/15/2024;Porto\r\n"
                          "Bad Date;notadate;Faro\r\n"
                          "After Bad;;Braga\r\n");
        run.prompter.fileAnswers = {source};
        QTest::mouseClick(run.find<QPushButton>(main, "BitBtnFromTextFile"), Qt::LeftButton);
        QWidget* window = importWindow();
        QVERIFY(window);
        // No rule proposes a target for "Date": the user picks it for that column.
        auto* mapping = window->findChild<QTreeWidget*>(QStringLiteral("ListViewFields"));
        // Item 1 is the Date column, the second of Name;Date;City.
        QTest::mouseClick(mapping->viewport(), Qt::LeftButton, {},
                          mapping->visualItemRect(mapping->topLevelItem(1)).center());
        QTest::keyClicks(window->findChild<QComboBox*>(QStringLiteral("ComboBoxFields")),
                         QStringLiteral("Date"));
        QCOMPARE(mapping->topLevelItem(1)->text(1), QStringLiteral("Date"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                          Qt::LeftButton);

        QVERIFY(!run.prompter.shown.isEmpty());
        QCOMPARE(run.prompter.shown.last(),
                 QStringLiteral("Number of contacts imported: 3\n"
                                "Values that could not be read were left empty:\n"
                                "Row 2, Date: \"notadate\" is not a date."));
        // The expected date is formatted with the default locale set in initTestCase, as the List
        // view shows it.
        const QString march15 = QLocale().toString(QDate(2024, 3, 15), QLocale::ShortFormat);
        QCOMPARE(
            listViewRows(main, {"Name", "Date", "City"}),
            (QStringList{"Good One|" + march15 + "|Porto", "Bad Date||Faro", "After Bad||Braga"}));
        QCOMPARE(main.windowTitle(), QStringLiteral("Veltrano Contact Manager - 1 of 3 contacts."));

        // The table files hold the same, read by a connection of their own.
        ContactTables& tables = run.program->tables();
        QCOMPARE(storedContacts(tables.ClientDataSetPhotos.fileName()),
                 (QStringList{"Good One|2024-03-15|Porto", "Bad Date||Faro", "After Bad||Braga"}));
        // The filter selects the rows of the group named after the imported file: one per contact,
        // so three here.
        auto rows = openTableView(tables.ClientDataSetNamesGroups.fileName(), {},
                                  QStringLiteral("Group = 'GROUP:\\dated.csv'"));
        QCOMPARE(rows->recordCount(), 3);
    }

    // Over many rows an import indexes its contacts on another thread: the List view shows
    // every new contact at once, and a name typed meanwhile narrows it once the index is there.
    void aLargeImportShowsItsContactsAtOnceAndIsSearchedOnceIndexed()
    {
        ProgramHome home;
        ProgramRun run;
        QVERIFY(run.startUp());
        TFormContactManager& main = shownMainWindow(run);
        // The threshold is lowered so that 300 rows are enough to build the index in the
        // background. The scope guard puts the old value back even when a check fails and returns
        // early, so later tests see the original value.
        const int backgroundFrom = ContactLifecycle::BuildInBackgroundFrom;
        ContactLifecycle::BuildInBackgroundFrom = 100; // as a file of many thousand rows would
        const auto restore = qScopeGuard(
            [backgroundFrom] { ContactLifecycle::BuildInBackgroundFrom = backgroundFrom; });

        QByteArray text = "Name;City\r\n";
        // Odd numbers get Porto and even numbers get Faro, for names Person 1 to Person 300.
        for (int n = 1; n <= 300; ++n)
            text += "Person " + QByteArray::number(n) + (n % 2 ? ";Porto\r\n" : ";Faro\r\n");
        const QString source = home.filePath(QStringLiteral("many.csv"));
        writeFile(source, text);
        run.prompter.fileAnswers = {source};
        main.findChild<QAction*>(QStringLiteral("FromTextFile1"))->trigger();
        QTest::mouseClick(importWindow()->findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                          Qt::LeftButton);
        QCOMPARE(run.prompter.shown.last(), QStringLiteral("Number of contacts imported: 300"));
        // Right after the import the index is still pending, yet the List view already holds all
        // 300 contacts.
        QVERIFY(main.lifecycle().indexBuildPending());
        QCOMPARE(listViewRows(main, {"Name"}).size(), 300);
        const QString indexing = QStringLiteral("  Indexing the contacts...");
        QVERIFY2(main.windowTitle().endsWith(indexing), qPrintable(main.windowTitle()));

        // The search is typed in lower case. The expected eleven names (29 and 290 to 299) show
        // that case is ignored, and that names such as "Person 129" do not match.
        QTest::keyClicks(run.find<QLineEdit>(main, "EditSearchName"), QStringLiteral("person 29"));
        // QTRY keeps the event loop running until the background build is done, or until the
        // timeout.
        QTRY_VERIFY(!main.lifecycle().indexBuildPending());
        const QStringList person29 = {"Person 29",  "Person 290", "Person 291", "Person 292",
                                      "Person 293", "Person 294", "Person 295", "Person 296",
                                      "Person 297", "Person 298", "Person 299"};
        QTRY_COMPARE(listViewRows(main, {"Name"}), person29);
        QVERIFY2(!main.windowTitle().contains(indexing), qPrintable(main.windowTitle()));
    }
};

QTEST_MAIN(TestImportExportMenus)
#include "tst_ImportExportMenus.moc"
