/*
 * Checks the CSV export of a ContactWorld's memberships view. ExportToCsv is expected to write a
 * fixed header and one semicolon-separated line per row the view shows, in view order, and to
 * return an empty error and the row count. The expected files are built byte for byte from Header
 * and line(), so a change in column order, separator or line ending fails here. The tests also
 * check that the current row and the controls survive the export, that filtering limits the lines,
 * and how semicolons inside values and unwritable paths are handled.
 */
#include "ContactWorld.h"
#include "CsvExport.h"
#include "DayNumber.h"
#include "TestFiles.h"

#include <QLocale>
#include <QTest>

namespace {

// Nineteen names with 18 separators, ending in CRLF; line() must give the same field count, so a
// column added here needs a separator added there.
const QByteArray Header = "Name;Group;Date;Address1;Address2;City;StateProvince;ZipCode;"
                          "CountryRegion;PhoneHome;PhoneWork;PhoneMobile;PhoneIP;EmailAddress;"
                          "EmailAddressWork;WebPageURL;Fax;Company;Pager\r\n";

// A line whose first, second, third and tenth columns are given, the rest empty.
QByteArray line(const QByteArray& name, const QByteArray& group, const QByteArray& date = {},
                const QByteArray& phone = {})
{
    // The phone lands in field 10, PhoneHome, because the seven semicolons after the date close
    // fields 3 to 9; with every argument empty, line("Bob", "") is "Bob" followed by 18
    // semicolons.
    return name + ";" + group + ";" + date + ";;;;;;;" + phone + ";;;;;;;;;\r\n";
}

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

private slots:
    // The expected date 3/15/2024 is in this locale's month/day/year form, so the default is fixed
    // before any test runs rather than left to the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void everyVisibleRowInViewOrder();
    void onlyTheFilteredRows();
    void semicolonsInHeaderAndValuesBecomeCommas();
};

void TestCsvExport::everyVisibleRowInViewOrder()
{
    ContactWorld world;
    const qint64 ann =
        world.add(NewContact("Ann").with(&Contact::phoneHome, "123").in("GROUP:\\Friends"));
    // Editing the contact edits its row; saving the row saves the contact.
    world.photos().edit();
    world.photos().setDate("Date", DayNumber::fromDate(QDate(2024, 3, 15)));
    world.memberships().post();
    world.add(NewContact("Bob"));
    // A second group gives Ann two rows, so three lines are expected for two contacts, and each of
    // Ann's lines carries the same date and phone.
    QVERIFY(world.join(ann, "GROUP:\\Work"));
    // Every row shown: Ann once per group.
    world.memberships().setFiltered(false);
    // The Order of the last row is recorded so the test can check that the export leaves the view
    // on that same row.
    world.memberships().last();
    const qint64 current = world.memberships().asInteger("Order");

    const QString path = world.home.filePath("out.csv");
    const CsvExportResult exported = ExportToCsv(world.memberships(), world.snapshots, path);
    QCOMPARE(exported.error, QString());
    QCOMPARE(exported.rows, 3);
    QCOMPARE(readFile(path), Header + line("Ann", "GROUP:\\Friends", "3/15/2024", "123") +
                                 line("Bob", "") + line("Ann", "GROUP:\\Work", "3/15/2024", "123"));
    QCOMPARE(world.memberships().asInteger("Order"), current);
    QVERIFY(!world.memberships().controlsDisabled());
}

void TestCsvExport::onlyTheFilteredRows()
{
    ContactWorld world;
    world.add(NewContact("Ann Lee"));
    world.add(NewContact("Bob Day"));
    world.add(NewContact("Annie Cole"));
    world.view.criteria.searchView = true;
    world.view.criteria.name = "ann";
    // The search takes effect only after RebuildIndexes; "ann" is expected to match "Ann Lee" and
    // "Annie Cole" but not "Bob Day", so case is ignored and part of a name is enough.
    world.lifecycle.RebuildIndexes();
    const QString path = world.home.filePath("out.csv");
    const CsvExportResult matching = ExportToCsv(world.memberships(), world.snapshots, path);
    QCOMPARE(matching.error, QString());
    QCOMPARE(matching.rows, 2);
    QCOMPARE(readFile(path), Header + line("Ann Lee", "") + line("Annie Cole", ""));

    world.view.criteria.name = "nobody";
    world.lifecycle.RebuildIndexes();
    const CsvExportResult none = ExportToCsv(world.memberships(), world.snapshots, path);
    QCOMPARE(none.error, QString());
    QCOMPARE(none.rows, 0);
    QCOMPARE(readFile(path), Header);
}

void TestCsvExport::semicolonsInHeaderAndValuesBecomeCommas()
{
    // CsvLine turns each ';' inside a value into ',' and joins the values with ';'; the empty last
    // value leaves a trailing ';' before CRLF.
    QCOMPARE(CsvLine({"a;b", "12;34", ""}), QStringLiteral("a,b;12,34;\r\n"));
    ContactWorld world;
    world.add(NewContact("Ann").with(&Contact::phoneHome, "21 555;0101"));
    const QString path = world.home.filePath("out.csv");
    QCOMPARE(ExportToCsv(world.memberships(), world.snapshots, path).error, QString());
    QCOMPARE(readFile(path), Header + line("Ann", "", "", "21 555,0101"));
    // A file that cannot be written is reported, not taken for done.
    QVERIFY(
        !ExportToCsv(world.memberships(), world.snapshots, world.home.filePath("missing/out.csv"))
             .error.isEmpty());
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_CsvExport.moc"
