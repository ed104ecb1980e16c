/*
 * Tests Table, a set of rows kept in a file that sqlite3 opens as a database with the rows in a
 * table named data: keys, cutting of texts, orderings and key search, navigation, filters, the
 * order of hooks, observers' notifications, batches, blobs, dates, checks on values, read-only
 * views, reopening, damaged or foreign files, copies and tables opened together. Each test starts
 * from freshTable, which recreates people.txt in a temporary directory with the fields of
 * sampleFields ordered by Id. Several tests change the file through a second sqlite3 connection,
 * or read it through a second Table, to see what was really written.
 */
#include "BatchWriter.h"
#include "Table.h"
#include "TableFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Total is a calculated field: it is filled by onCalcFields when read and refused by setValue, as
// computedFieldsAreFilledWhenRead shows. City holds 8 characters and Name 20.
FieldList sampleFields()
{
    FieldDef total{QStringLiteral("Total"), FieldType::Integer};
    total.kind = FieldKind::Calculated;
    return {{QStringLiteral("Id"), FieldType::AutoInc},
            {QStringLiteral("City"), FieldType::String, 8},
            {QStringLiteral("Name"), FieldType::String, 20},
            {QStringLiteral("Age"), FieldType::Integer},
            {QStringLiteral("Born"), FieldType::Date},
            {QStringLiteral("Picture"), FieldType::Blob},
            {QStringLiteral("Notes"), FieldType::Memo},
            total};
}

// One row to add: its city, name and age.
struct Person {
    const char* city;
    const char* name;
    int age;
};

// Appends and posts one row for each person, in the order given, leaving the cursor on the last
// one posted.
void addPeople(Table& table, std::initializer_list<Person> people)
{
    for (const Person& p : people) {
        table.append();
        table.setString("City", QString::fromUtf8(p.city));
        table.setString("Name", QString::fromUtf8(p.name));
        table.setInteger("Age", p.age);
        table.post();
    }
}

// Walks from first to eof in the current ordering and filter; the cursor is left at the end.
QStringList namesInOrder(Table& table)
{
    QStringList names;
    for (table.first(); !table.eof(); table.next())
        names << table.asString("Name");
    return names;
}

// A copy of the visible names kept up to date from the table's notifications alone, with a log
// of what was heard.
struct NameMirror : TableObserver {
    // The observed table must outlive the mirror, whose destructor removes it from the table's
    // observers.
    Table& table;
    QStringList names;
    QStringList heard;

    explicit NameMirror(Table& observed) : table(observed)
    {
        // The copy is taken before the mirror starts listening, so it starts equal to the table.
        names = visibleNames();
        table.addObserver(this);
    }
    ~NameMirror() override { table.removeObserver(this); }

    // Reads each visible position through valueAt instead of moving the cursor.
    QStringList visibleNames() const
    {
        QStringList shown;
        for (int position = 0; position < table.recordCount(); ++position)
            shown << nameAt(position);
        return shown;
    }
    QString nameAt(int position) const
    {
        return table.valueAt(position, table.fieldIndex("Name")).toString();
    }
    // Logs the notification as its name and position and reports whether the position lies in [0,
    // end); one out of range is logged but not applied, so the final comparison then fails.
    bool heardInRange(const char* what, int position, qsizetype end)
    {
        heard << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(position);
        return position >= 0 && position < end;
    }
    void tableChanged() override
    {
        heard << QStringLiteral("table");
        names = visibleNames();
    }
    void rowSaved(int position) override
    {
        if (heardInRange("saved", position, names.size()))
            names[position] = nameAt(position);
    }
    void rowInserted(int position) override
    {
        // An insertion may fall one past the last name: with 3 names, position 3 appends.
        if (heardInRange("inserted", position, names.size() + 1))
            names.insert(position, nameAt(position));
    }
    void rowRemoved(int position) override
    {
        if (heardInRange("removed", position, names.size()))
            names.removeAt(position);
    }
};

using TableStep = std::function<void(Table&)>;

// QVERIFY returns from this helper only; the calling test goes on, and the failure is still
// recorded.
void goTo(Table& table, const QString& name)
{
    QVERIFY(table.findKey({name}));
}

} // namespace

// Lets a TableStep be a column of a data table.
Q_DECLARE_METATYPE(TableStep)

class TableTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The table under test, rebuilt by init and dropped by cleanup.
    std::unique_ptr<Table> m_table;

    QString path(const QString& name = QStringLiteral("people.txt")) const
    {
        return m_dir.filePath(name);
    }

    // The old file is removed so createDataSet makes a new one; closing and opening it then makes
    // each test start from a table read back from its file.
    Table& freshTable()
    {
        QFile::remove(path());
        m_table = std::make_unique<Table>(QStringLiteral("People"), sampleFields());
        m_table->setFileName(path());
        m_table->setIndexFieldNames(QStringLiteral("Id"));
        m_table->createDataSet();
        m_table->close();
        m_table->open();
        return *m_table;
    }

private slots:
    void init() { freshTable(); }
    void cleanup() { m_table.reset(); }

    void savedRowsGetIncreasingKeysAndSurviveReopening()
    {
        Table& table = *m_table;
        addPeople(table, {{"Porto", "Ana", 30}, {"Lisboa", "Bruno", 25}});
        // Keys start at 1 and grow by one, so the second row gets 2.
        QCOMPARE(table.asInteger("Id"), 2);
        table.close();
        table.open();
        QCOMPARE(table.recordCount(), 2);
        QCOMPARE(namesInOrder(table), QStringList({"Ana", "Bruno"}));
        table.first();
        QCOMPARE(table.asInteger("Id"), 1);
        QCOMPARE(table.asInteger("Age"), 30);
    }

    void textsLongerThanTheFieldAreCut()
    {
        Table& table = *m_table;
        addPeople(table, {{"Vila Nova de Gaia", "Ana", 1}});
        // "Vila Nova de Gaia" is cut to the 8 characters the field holds.
        QCOMPARE(table.asString("City"), QStringLiteral("Vila Nov"));
        table.edit();
        table.setString("Notes", QString(5000, QLatin1Char('x')));
        table.post();
        QCOMPARE(table.asString("Notes").size(), 5000); // memos have no size
    }

    void orderingsAndFind_data()
    {
        QTest::addColumn<QString>("ordering");
        QTest::addColumn<QVariantList>("key");
        QTest::addColumn<QStringList>("expectedOrder");
        QTest::addColumn<QString>("found");
        const QStringList byCityThenName{"Ana", "Carla", "Bruno", "Duarte"};
        QTest::newRow("one field") << "Name" << QVariantList{"Carla"}
                                   << QStringList{"Ana", "Bruno", "Carla", "Duarte"} << "Carla";
        QTest::newRow("two fields") << "City;Name" << QVariantList{"Porto", "Duarte"}
                                    << byCityThenName << "Duarte";
        // A key for the leading field alone finds the first row with that value in the ordering:
        // in City;Name order the first Porto row is Bruno.
        QTest::newRow("leading field only") << "City;Name" << QVariantList{"Porto"}
                                            << byCityThenName << "Bruno";
        // The text "41" is taken as the integer 41; ordered by age, 7, 30, 41 and 52 give Duarte,
        // Ana, Bruno, Carla.
        QTest::newRow("integer key given as text") << "Age" << QVariantList{"41"}
                                                   << QStringList{"Duarte", "Ana", "Bruno", "Carla"}
                                                   << "Bruno";
        QTest::newRow("missing") << "Name" << QVariantList{"Zé"}
                                 << QStringList{"Ana", "Bruno", "Carla", "Duarte"} << "";
        // Comparisons keep case, so "ana" finds nothing.
        QTest::newRow("case matters") << "Name" << QVariantList{"ana"}
                                      << QStringList{"Ana", "Bruno", "Carla", "Duarte"} << "";
    }

    void orderingsAndFind()
    {
        QFETCH(QString, ordering);
        QFETCH(QVariantList, key);
        QFETCH(QStringList, expectedOrder);
        QFETCH(QString, found);
        Table& table = *m_table;
        addPeople(table, {{"Lisboa", "Ana", 30}, {"Porto", "Bruno", 41}, {"Lisboa", "Carla", 52},
                          {"Porto", "Duarte", 7}});
        table.setIndexFieldNames(ordering);
        QCOMPARE(namesInOrder(table), expectedOrder);

        table.first();
        QCOMPARE(table.findKey(key), !found.isEmpty());
        // A failed search leaves the cursor where it was, on the first row.
        QCOMPARE(table.asString("Name"), found.isEmpty() ? expectedOrder.first() : found);

        // The key-buffer variant finds the same row.
        table.first();
        // setKey opens a key buffer, which setValue fills field by field in the ordering's order;
        // gotoKey searches with it and returns the table to Browse.
        table.setKey();
        const QStringList fields = ordering.split(';');
        for (int i = 0; i < key.size(); ++i)
            table.setValue(fields[i], key[i]);
        QCOMPARE(table.gotoKey(), !found.isEmpty());
        QCOMPARE(table.state(), TableState::Browse);
    }

    // In the order of Id the rows are Carla, Ana, Bruno and the cursor is on Ana; in the order of
    // Name she comes first, and recNo counts from 1.
    void changingTheOrderingKeepsTheCurrentRow()
    {
        Table& table = *m_table;
        addPeople(table, {{"Porto", "Carla", 1}, {"Braga", "Ana", 2}, {"Aveiro", "Bruno", 3}});
        table.first();
        table.next(); // Ana
        table.setIndexFieldNames("Name");
        QCOMPARE(table.asString("Name"), QStringLiteral("Ana"));
        QCOMPARE(table.recNo(), 1);
    }

    void navigationSetsEofAndBof()
    {
        Table& table = *m_table;
        table.first();
        // On an empty table first leaves both eof and bof set.
        QVERIFY(table.eof() && table.bof());
        addPeople(table, {{"A", "One", 1}, {"B", "Two", 2}});
        table.first();
        QVERIFY(table.bof() && !table.eof());
        table.next();
        QVERIFY(!table.eof());
        table.next();
        // Moving past the last row sets eof and keeps the cursor on that row.
        QVERIFY(table.eof());
        QCOMPARE(table.asString("Name"), QStringLiteral("Two"));
        table.prior();
        table.prior();
        QVERIFY(table.bof());
        QCOMPARE(table.asString("Name"), QStringLiteral("One"));
    }

    // The expression and the callback must both accept a row; with the expression cleared the
    // callback still applies, and setFiltered(false) shows all 4 rows again.
    void filterCallbackAndExpressionCombine()
    {
        Table& table = *m_table;
        addPeople(table, {{"Porto", "Ana", 30}, {"Porto", "Bruno", 12}, {"porto", "Carla", 40},
                          {"Braga", "Duarte", 50}});
        // The field name in the expression is matched without regard to case, while the value is
        // compared exactly, so "porto" is left out.
        table.setFilter(QStringLiteral("city = 'Porto'"));
        table.setFiltered(true);
        QCOMPARE(namesInOrder(table), QStringList({"Ana", "Bruno"})); // exact comparison

        table.setOnFilterRecord([](Table& t) { return t.asInteger("Age") >= 18; });
        QCOMPARE(namesInOrder(table), QStringList({"Ana"}));

        table.setFilter(QString());
        QCOMPARE(namesInOrder(table), QStringList({"Ana", "Carla", "Duarte"}));

        table.setFiltered(false);
        QCOMPARE(table.recordCount(), 4);
    }

    // Each row is refused by setFilter with a TableError, before any filtering is switched on.
    void filterExpressionsOutsideTheSupportedFormAreRefused_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("other operator") << "Age > 3";
        QTest::newRow("unknown field") << "Colour = 'red'";
        QTest::newRow("two conditions") << "City = 'A' or City = 'B'";
    }

    void filterExpressionsOutsideTheSupportedFormAreRefused()
    {
        QFETCH(QString, expression);
        QVERIFY_THROWS_EXCEPTION(TableError, m_table->setFilter(expression));
    }

    void filterValueMayHoldQuotes()
    {
        Table& table = *m_table;
        addPeople(table, {{"d'Ouro", "Ana", 1}, {"Douro", "Bruno", 2}});
        // A doubled quote in the value stands for one quote, so the filter matches "d'Ouro" and
        // not "Douro".
        table.setFilter(QStringLiteral("City = 'd''Ouro'"));
        table.setFiltered(true);
        QCOMPARE(namesInOrder(table), QStringList({"Ana"}));
    }

    // Ana no longer passes the callback once her city is saved as Braga: she leaves the visible
    // rows at post and the cursor moves to Bruno.
    void aSavedRowIsFilteredAgain()
    {
        Table& table = *m_table;
        addPeople(table, {{"Porto", "Ana", 30}, {"Porto", "Bruno", 31}});
        table.setOnFilterRecord([](Table& t) { return t.asString("City") == "Porto"; });
        table.setFiltered(true);
        table.first();
        table.edit();
        table.setString("City", "Braga");
        table.post();
        QCOMPARE(table.recordCount(), 1);
        QCOMPARE(table.asString("Name"), QStringLiteral("Bruno"));
    }

    void hookOrder_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        // Appending scrolls to the new row before onNewRecord and afterInsert run.
        QTest::newRow("append and post")
            << "append-post"
            << QStringList{"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert",
                           "afterScroll", "beforePost", "afterPost"};
        // A cancelled append scrolls once more, back to a row that was there before.
        QTest::newRow("append and cancel")
            << "append-cancel"
            << QStringList{"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert",
                           "afterScroll", "beforeCancel", "afterCancel", "afterScroll"};
        QTest::newRow("edit and post")
            << "edit-post" << QStringList{"beforeEdit", "afterEdit", "beforePost", "afterPost"};
        QTest::newRow("delete") << "delete"
                                << QStringList{"beforeDelete", "beforeScroll", "afterDelete",
                                               "afterScroll"};
        // Moving while in edit state posts the edit before the scroll.
        QTest::newRow("moving while editing saves first")
            << "edit-next"
            << QStringList{"beforeEdit", "afterEdit", "beforePost", "afterPost", "beforeScroll",
                           "afterScroll"};
        // When the save fails, onPostError runs; the handler below cancels the edit itself, which
        // gives the two cancel hooks.
        QTest::newRow("refused save") << "refused-post"
                                      << QStringList{"beforeEdit", "afterEdit", "beforePost",
                                                     "onPostError", "beforeCancel",
                                                     "afterCancel"};
    }

    void hookOrder()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);
        Table& table = *m_table;
        // Both rows are added before any hook is set, so their saves are not recorded.
        addPeople(table, {{"Porto", "Ana", 30}, {"Braga", "Bruno", 31}});
        table.first();

        QStringList calls;
        // Builds a hook that appends its name to calls; the list is captured by reference and
        // outlives the table's use of the hooks.
        const auto record = [&calls](const char* name) {
            return [&calls, name](Table&) { calls << QString::fromLatin1(name); };
        };
        table.beforeInsert = record("beforeInsert");
        table.afterInsert = record("afterInsert");
        table.onNewRecord = record("onNewRecord");
        table.beforeEdit = record("beforeEdit");
        table.afterEdit = record("afterEdit");
        table.beforePost = record("beforePost");
        table.afterPost = record("afterPost");
        table.beforeCancel = record("beforeCancel");
        table.afterCancel = record("afterCancel");
        table.beforeDelete = record("beforeDelete");
        table.afterDelete = record("afterDelete");
        table.beforeScroll = record("beforeScroll");
        table.afterScroll = record("afterScroll");
        // Cancels the edit and returns Abort, so the failed save ends in Browse with the change
        // dropped.
        table.onPostError = [&calls](Table& t, const TableError&) {
            calls << QStringLiteral("onPostError");
            t.cancel();
            return PostErrorAction::Abort;
        };

        if (operation == "append-post" || operation == "append-cancel") {
            table.append();
            table.setString("Name", "Carla");
            operation == "append-post" ? table.post() : table.cancel();
        } else if (operation == "edit-post" || operation == "edit-next") {
            table.edit();
            table.setString("Name", "Ana Maria");
            operation == "edit-post" ? table.post() : table.next();
        } else if (operation == "delete") {
            table.deleteRecord();
        } else if (operation == "refused-post") {
            // Another connection makes the file refuse every update.
            table.edit();
            // The trigger is made after the edit has begun, so only the post meets it.
            table.setString("Name", "Ana Maria");
            sqlite3* db = nullptr;
            sqlite3_open(path().toUtf8().constData(), &db);
            sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE UPDATE ON data "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
            table.post();
            QCOMPARE(table.state(), TableState::Browse);
            QCOMPARE(table.asString("Name"), QStringLiteral("Ana")); // the change is dropped
        }
        QCOMPARE(calls, expected);
    }

    // Deleting the middle row moves the cursor to the row after it; deleting the last row moves it
    // back to the one before.
    void deletingKeepsTheCursorOnTheNextRow()
    {
        Table& table = *m_table;
        addPeople(table, {{"A", "One", 1}, {"B", "Two", 2}, {"C", "Three", 3}});
        table.first();
        table.next();
        table.deleteRecord();
        QCOMPARE(table.asString("Name"), QStringLiteral("Three"));
        table.deleteRecord();
        QCOMPARE(table.asString("Name"), QStringLiteral("One"));
        QCOMPARE(table.recordCount(), 1);
    }

    void bookmarksReturnToTheirRow()
    {
        Table& table = *m_table;
        addPeople(table, {{"A", "One", 1}, {"B", "Two", 2}, {"C", "Three", 3}});
        table.first();
        table.next();
        // The bookmark marks the row Two, reached by moving from the first row.
        const Bookmark two = table.bookmark();
        table.last();
        table.gotoBookmark(two);
        QCOMPARE(table.asString("Name"), QStringLiteral("Two"));
        table.deleteRecord();
        // A bookmark of a deleted row is invalid, and going to it throws.
        QVERIFY(!table.bookmarkValid(two));
        QVERIFY_THROWS_EXCEPTION(TableError, table.gotoBookmark(two));
    }

    void computedFieldsAreFilledWhenRead()
    {
        Table& table = *m_table;
        // The hook runs whenever a row's fields are read: 21 gives 42 at the cursor and 5 gives 10
        // through valueAt at position 1.
        table.onCalcFields = [](Table& t) { t.setValue("Total", t.asInteger("Age") * 2); };
        addPeople(table, {{"A", "One", 21}, {"B", "Two", 5}});
        table.first();
        QCOMPARE(table.asInteger("Total"), 42);
        QCOMPARE(table.valueAt(1, table.fieldIndex("Total")).toInt(), 10);
        table.edit();
        table.setInteger("Age", 8);
        // During an edit the hook reads the edit buffer, so age 8 gives 16 before any post.
        QCOMPARE(table.asInteger("Total"), 16); // from the edit buffer
        QVERIFY_THROWS_EXCEPTION(TableError, table.setValue("Total", 1));
    }

    void blobsAreReadFromTheFileWhenAskedFor()
    {
        Table& table = *m_table;
        // 70 000 bytes, so the blob is larger than 65 535 bytes.
        const QByteArray picture(70000, '\x7f');
        addPeople(table, {{"A", "One", 1}});
        table.edit();
        table.setBlob("Picture", picture);
        QCOMPARE(table.asBlob("Picture"), picture);
        table.post();
        table.close();
        table.open();
        // After reopening, the size is known and the bytes are read back from the file when asked
        // for.
        QCOMPARE(table.blobSize("Picture"), picture.size());
        QCOMPARE(table.asBlob("Picture"), picture);
        table.edit();
        // Setting an empty blob makes the field null.
        table.setBlob("Picture", {});
        table.post();
        QVERIFY(table.isNull("Picture"));
        QVERIFY(table.asBlob("Picture").isEmpty());
    }

    void datesAreDayNumbers()
    {
        Table& table = *m_table;
        addPeople(table, {{"A", "One", 1}});
        table.edit();
        table.setValue("Born", QDate(2004, 2, 29));
        table.post();
        // The date is kept as a day number, and asString gives the same day as ISO text.
        QCOMPARE(table.asDate("Born"), 38046.0);
        QCOMPARE(table.asString("Born"), QStringLiteral("2004-02-29"));
    }

    // An integer field takes whole numbers however they are given, and refuses what does not
    // fit it.
    void integersAreTakenAsGivenOrRefused_data()
    {
        QTest::addColumn<QVariant>("given");
        // An invalid QVariant marks a value that setValue must refuse.
        QTest::addColumn<QVariant>("stored"); // invalid: refused
        QTest::newRow("int") << QVariant(12) << QVariant(12);
        QTest::newRow("whole number") << QVariant(qint64(-7)) << QVariant(-7);
        QTest::newRow("unsigned") << QVariant(12u) << QVariant(12);
        // Spaces around the digits are ignored.
        QTest::newRow("text") << QVariant(" 12 ") << QVariant(12);
        // 2 to the power 40 is 1 099 511 627 776, the same number as the text in the next row; it
        // is refused both as a number and as text.
        QTest::newRow("too large") << QVariant(qint64(1) << 40) << QVariant();
        QTest::newRow("too large as text") << QVariant("1099511627776") << QVariant();
        QTest::newRow("a fraction") << QVariant(2.5) << QVariant();
        QTest::newRow("words") << QVariant("twelve") << QVariant();
    }
    void integersAreTakenAsGivenOrRefused()
    {
        QFETCH(QVariant, given);
        QFETCH(QVariant, stored);
        Table& table = *m_table;
        table.append();
        if (!stored.isValid()) {
            QVERIFY_THROWS_EXCEPTION(TableError, table.setValue("Age", given));
            return;
        }
        table.setValue("Age", given);
        // The value reads the same in the edit buffer and after the post.
        QCOMPARE(table.value("Age"), stored);
        table.post();
        QCOMPARE(table.value("Age"), stored);
    }

    void invalidValuesAreRefused()
    {
        Table& table = *m_table;
        addPeople(table, {{"A", "One", 1}});
        table.edit();
        // A refused value leaves the field as it was, so Age still reads 1 afterwards.
        QVERIFY_THROWS_EXCEPTION(TableError, table.setValue("Age", "twelve"));
        QVERIFY_THROWS_EXCEPTION(TableError, table.setInteger("Age", qint64(1) << 40));
        // Id is filled by the table and can't be set, neither through setValue nor through
        // setInteger.
        QVERIFY_THROWS_EXCEPTION(TableError, table.setValue("Id", 99));
        QVERIFY_THROWS_EXCEPTION(TableError, table.setInteger("Id", 99));
        QCOMPARE(table.asInteger("Age"), 1);
        table.cancel();
        // After cancel the table is no longer in edit state, so setting any field throws.
        QVERIFY_THROWS_EXCEPTION(TableError, table.setValue("Name", "x")); // not editing
        QVERIFY_THROWS_EXCEPTION(TableError, table.setString("Name", "x"));
    }

    void aSecondViewSeesEverySavedRow()
    {
        Table& table = *m_table;
        addPeople(table, {{"Porto", "Ana", 1}, {"Braga", "Bruno", 2}});
        table.first();
        table.edit();
        table.setString("Name", "Ana Maria");
        table.post();
        table.append();
        table.setString("Name", "Not saved yet");

        // A Table given no field list takes its fields from the file when opened.
        std::unique_ptr<Table> view = std::make_unique<Table>(QStringLiteral("view"));
        view->setFileName(path());
        view->setReadOnly(true);
        view->open();
        QCOMPARE(view->fields().size(), sampleFields().size()); // fields come from the file
        view->setFilter("City = 'Porto'");
        view->setFiltered(true);
        // The view sees the saved edit "Ana Maria" but not the row still being appended.
        QCOMPARE(namesInOrder(*view), QStringList({"Ana Maria"}));
        // A read-only view refuses edit.
        QVERIFY_THROWS_EXCEPTION(TableError, view->edit());
        // The pending append is dropped before the test ends.
        table.cancel();
    }

    void reopenKeepsTheCurrentRow()
    {
        Table& table = *m_table;
        addPeople(table, {{"A", "Carla", 1}, {"B", "Ana", 2}, {"C", "Bruno", 3}});
        table.setIndexFieldNames("Name");
        table.first();
        table.next(); // Bruno
        // Reopening returns true and keeps the cursor on the row it was on and the ordering in
        // force.
        QVERIFY(ReopenTable(table));
        QCOMPARE(table.asString("Name"), QStringLiteral("Bruno"));
        QCOMPARE(table.recordCount(), 3);

        table.setFileName(path("missing.txt"));
        // Reopening returns false when the file is missing.
        QVERIFY(!ReopenTable(table));
    }

    void reopenShowsTheFileAndRunsTheOpeningHooks_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("rows saved through this table") << false;
        QTest::newRow("rows saved through another connection") << true;
    }

    void reopenShowsTheFileAndRunsTheOpeningHooks()
    {
        QFETCH(bool, elsewhere);
        Table& table = *m_table;
        addPeople(table, {{"A", "Ana", 1}});
        // A second Table on the same file; it opens without createDataSet, as the file already
        // exists.
        Table other(QStringLiteral("Other"), sampleFields());
        other.setFileName(path());
        other.open();
        addPeople(elsewhere ? other : table, {{"B", "Bruno", 2}, {"C", "Carla", 3}});
        int minimumAge = 0;
        int opened = 0;
        table.setOnFilterRecord([&](Table& t) { return t.asInteger("Age") >= minimumAge; });
        table.setFiltered(true);
        // beforeOpen runs before the rows are read again, so the filter already uses 2 and hides
        // Ana with age 1.
        table.beforeOpen = [&](Table&) { minimumAge = 2; };
        table.afterOpen = [&](Table&) { ++opened; };
        QVERIFY(ReopenTable(table));
        QCOMPARE(opened, 1);
        // Rows saved through the other Table show after reopening, just as those saved through
        // this one.
        QCOMPARE(namesInOrder(table), QStringList({"Bruno", "Carla"}));
    }

    void emptyingRemovesEveryRowFromTheFile()
    {
        Table& table = *m_table;
        addPeople(table, {{"A", "One", 1}, {"B", "Two", 2}});
        // emptyDataSet clears the file and not only the rows in memory.
        table.emptyDataSet();
        QVERIFY(table.isEmpty());
        table.close();
        table.open();
        QVERIFY(table.isEmpty());
    }

    void detachedControlsHearOneChangeAtTheEnd()
    {
        struct Counter : TableObserver {
            int changes = 0;
            void tableChanged() override { ++changes; }
        } counter;
        Table& table = *m_table;
        table.addObserver(&counter);
        // While controls are disabled observers hear nothing; enableControls then tells them of
        // one change of the whole table.
        table.disableControls();
        addPeople(table, {{"A", "One", 1}, {"B", "Two", 2}});
        for (table.first(); !table.eof(); table.next()) {
        }
        QVERIFY(table.controlsDisabled());
        QCOMPARE(counter.changes, 0);
        table.enableControls();
        QCOMPARE(counter.changes, 1);
        table.removeObserver(&counter);
    }

    void observersHearWhichRowChanged_data()
    {
        QTest::addColumn<TableStep>("prepare");
        QTest::addColumn<TableStep>("change");
        QTest::addColumn<QStringList>("heard");
        const auto on = [](const char* name) {
            return TableStep([name](Table& t) { goTo(t, QString::fromUtf8(name)); });
        };
        // The value is captured by copy, so the step can run after this data function has
        // returned.
        const auto editing = [](const char* name, const char* field, QVariant value) {
            return TableStep([=](Table& t) {
                goTo(t, QString::fromUtf8(name));
                t.edit();
                t.setValue(QString::fromUtf8(field), value);
            });
        };
        const auto appending = [](const char* name, int age) {
            return TableStep([=](Table& t) {
                t.append();
                t.setString("Name", QString::fromUtf8(name));
                t.setInteger("Age", age);
            });
        };
        const TableStep post = [](Table& t) { t.post(); };
        // Visible, ordered by name and with ages of at least 2: Bia 2, Caio 3, Duda 4.
        QTest::newRow("edit in place")
            << editing("Caio", "Age", 7) << post << QStringList{"saved 1"};
        QTest::newRow("edit leaving the filter")
            << editing("Caio", "Age", 1) << post << QStringList{"removed 1"};
        QTest::newRow("edit moving the row")
            << editing("Bia", "Name", "Eva") << post << QStringList{"table"};
        QTest::newRow("insert in the middle")
            << appending("Bruno", 5) << post << QStringList{"inserted 1"};
        QTest::newRow("insert at the end")
            << appending("Zé", 5) << post << QStringList{"inserted 3"};
        QTest::newRow("insert the filter hides")
            << appending("Bruno", 1) << post << QStringList{"table"};
        QTest::newRow("cancelled insert")
            << appending("Bruno", 5) << TableStep([](Table& t) { t.cancel(); })
            << QStringList{"table"};
        QTest::newRow("delete") << on("Caio") << TableStep([](Table& t) { t.deleteRecord(); })
                                << QStringList{"removed 1"};
        QTest::newRow("delete the last row")
            << on("Duda") << TableStep([](Table& t) { t.deleteRecord(); })
            << QStringList{"removed 2"};
        // Changes made while controls are disabled are told as one change of the whole table when
        // they are enabled again.
        QTest::newRow("detached delete")
            << on("Bia") << TableStep([](Table& t) {
                   t.disableControls();
                   t.deleteRecord();
                   t.enableControls();
               })
            << QStringList{"table"};
        QTest::newRow("ordering") << on("Caio")
                                  << TableStep([](Table& t) { t.setIndexFieldNames("Age"); })
                                  << QStringList{"table"};
    }

    // Each notification names the change it tells; replayed in order they keep a copy of the
    // visible rows equal to the table's.
    void observersHearWhichRowChanged()
    {
        QFETCH(TableStep, prepare);
        QFETCH(TableStep, change);
        QFETCH(QStringList, heard);
        Table& table = *m_table;
        addPeople(table, {{"A", "Ana", 1}, {"B", "Bia", 2}, {"C", "Caio", 3}, {"D", "Duda", 4}});
        table.setIndexFieldNames("Name");
        table.setOnFilterRecord([](Table& t) { return t.asInteger("Age") >= 2; });
        table.setFiltered(true);
        // The mirror is made after the ordering and filter are set, so it starts from the visible
        // rows.
        NameMirror mirror(table);
        prepare(table);
        // Notifications heard during prepare are cleared, so only those from change are compared.
        mirror.heard.clear();
        change(table);
        QCOMPARE(mirror.heard, heard);
        QCOMPARE(mirror.names, mirror.visibleNames());
    }

    // A hook that changes the rows again before the first change is told leaves observers
    // nothing to apply row by row: they hear of the whole table.
    void aSecondChangeFromAHookIsToldAsTheWholeTable()
    {
        Table& table = *m_table;
        addPeople(table, {{"A", "Ana", 1}, {"B", "Bia", 2}});
        table.setIndexFieldNames("Name");
        int minimumAge = 0;
        table.setOnFilterRecord([&](Table& t) { return t.asInteger("Age") >= minimumAge; });
        table.setFiltered(true);
        // Raises the minimum age to 5 and refilters while the post is still being told, so Caio,
        // aged 3, goes away before observers hear of his insertion.
        table.afterPost = [&](Table& t) {
            minimumAge = 5;
            t.refilterCurrentRow();
        };
        NameMirror mirror(table);
        table.append();
        table.setString("Name", "Caio");
        table.setInteger("Age", 3);
        mirror.heard.clear();
        table.post();
        QVERIFY(!mirror.heard.isEmpty());
        for (const QString& heard : std::as_const(mirror.heard))
            QCOMPARE(heard, QStringLiteral("table"));
        // refilterCurrentRow tests only the current row, so Ana (1) and Bia (2) stay although they
        // are below 5.
        QCOMPARE(mirror.names, QStringList({"Ana", "Bia"}));

        // Alone, the same refiltering is one row's removal.
        table.afterPost = nullptr;
        goTo(table, "Bia");
        mirror.heard.clear();
        table.refilterCurrentRow();
        // With no hook running, Bia at position 1 fails the filter and is told as one removal.
        QCOMPARE(mirror.heard, QStringList{"removed 1"});
        QCOMPARE(mirror.names, QStringList({"Ana"}));
    }

    void batchedSavesReachTheFileTogether()
    {
        Table& table = *m_table;
        table.beginBatch();
        addPeople(table, {{"A", "One", 1}, {"B", "Two", 2}});
        // A separate view of the file sees nothing while the rows are held in the batch.
        QCOMPARE(openTableViewCount(), 0);
        table.endBatch();
        // After endBatch the file holds both rows.
        QCOMPARE(openTableViewCount(), 2);
    }

    void batchedRowsTakeTheKeysTheFileWouldGive()
    {
        Table& table = *m_table;
        addPeople(table, {{"A", "One", 1}, {"B", "Two", 2}, {"C", "Three", 3}});
        table.last();
        // The keys given so far are 1, 2 and 3; the batch below must start at 4.
        table.deleteRecord(); // key 3 is never given again
        // Enough rows for several rows to a statement and a few left over, one with a picture
        // and one with nothing but its key.
        QStringList expected{"1 One 1", "2 Two 2"};
        table.beginBatch();
        for (int i = 4; i < 44; ++i) {
            table.append();
            // Row 21 gets no name and no age, only its key; joined with spaces it reads "21  ".
            if (i != 21) {
                table.setString("Name", QString::number(i * 7));
                table.setInteger("Age", i);
            }
            if (i == 20)
                table.setBlob("Picture", "png bytes");
            table.post();
            expected << (i == 21 ? QStringLiteral("21  ")
                                 : QStringLiteral("%1 %2 %1").arg(i).arg(i * 7));
        }
        table.endBatch();
        // The first row saved after the batch gets 44, the key after the 40 batched rows with keys
        // 4 to 43.
        addPeople(table, {{"F", "Last", 44}});
        expected << "44 Last 44";
        const auto rows = [&table] {
            QStringList rows;
            for (table.first(); !table.eof(); table.next())
                rows << QStringList{table.asString("Id"), table.asString("Name"),
                                    table.asString("Age")}
                            .join(u' ');
            return rows;
        };
        QCOMPARE(rows(), expected);
        table.close();
        table.open();
        // The same rows come back after reopening, so the keys were written as shown.
        QCOMPARE(rows(), expected);
        QVERIFY(table.findKey({20}));
        QCOMPARE(table.asBlob("Picture"), QByteArray("png bytes"));
        QVERIFY(table.findKey({21}));
        // A field never set in the batch is read back as null.
        QVERIFY(table.isNull("Age"));
    }

    void batchWriterStopsAtTheFirstError()
    {
        QList<qint64> stored;
        // The callback receives the rows to write and throws at the row with key 3.
        BatchWriter writer([&stored](const std::vector<BatchWriter::Row>& rows) {
            for (const BatchWriter::Row& row : rows) {
                if (row.key == 3)
                    throw TableError(QStringLiteral("refused"));
                stored << row.key;
            }
        });
        for (qint64 key = 1; key <= 600; ++key)
            writer.add({nullptr, {}, {}, key});
        QVERIFY_THROWS_EXCEPTION(TableError, writer.finish());
        // Rows are passed in key order, and the writing stops at the error: only keys 1 and 2 were
        // stored.
        QCOMPARE(stored, QList<qint64>({1, 2}));
        writer.add({nullptr, {}, {}, 601});
        // A writer that has failed fails again and writes nothing more, even for a new row.
        QVERIFY_THROWS_EXCEPTION(TableError, writer.finish());
        QCOMPARE(stored.size(), 2);
    }

    // A damaged file may keep text where a number belongs and a number where text does; the
    // row still reads, each field as its type, the others untouched.
    void valuesOfTheWrongKindInTheFileReadAsTheirField()
    {
        Table& table = *m_table;
        addPeople(table, {{"Rio", "Ana", 30}});
        table.edit();
        table.setValue("Born", QDate(2004, 2, 29));
        table.post();
        table.close();
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        // Text goes where an integer and a date belong, and a number where a memo belongs.
        const char* damage =
            "UPDATE data SET \"Age\" = 'thirty', \"Born\" = 'soon', \"Notes\" = 42";
        QCOMPARE(sqlite3_exec(db, damage, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        table.open();
        QCOMPARE(table.recordCount(), 1);
        // Text in an integer field reads as 0, text in a date field as 0.0, and a number in a memo
        // as its digits.
        QCOMPARE(table.asInteger("Age"), 0);
        QCOMPARE(table.asDate("Born"), 0.0);
        QCOMPARE(table.asString("City"), QStringLiteral("Rio"));
        QCOMPARE(table.asString("Name"), QStringLiteral("Ana"));
        QCOMPARE(table.asString("Notes"), QStringLiteral("42"));
    }

    void unreadableFilesAreRefusedAndKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("otherDatabase");
        // 22 bytes: the 19 letters and spaces and the three bytes after them.
        QTest::newRow("garbage") << QByteArray("this is not a table\x01\x02\xff", 22) << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // A valid SQLite database, but with a table of its own instead of the table's rows.
        QTest::newRow("another program's database") << QByteArray() << true;
        QTest::newRow("truncated") << QByteArray("truncate") << false;
    }

    void unreadableFilesAreRefusedAndKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, otherDatabase);
        const QString file = path(QStringLiteral("bad.txt"));
        QFile::remove(file);
        if (otherDatabase) {
            sqlite3* db = nullptr;
            sqlite3_open(file.toUtf8().constData(), &db);
            sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('hello')",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else if (content == "truncate") {
            Table full(QStringLiteral("full"), sampleFields());
            full.setFileName(file);
            full.createDataSet();
            full.close();
            full.open();
            // 2000 rows written in one batch make a file large enough for cutting it in half to
            // damage it.
            full.beginBatch();
            for (int i = 0; i < 2000; ++i)
                addPeople(full, {{"Porto", "Somebody with a long name", i}});
            full.endBatch();
            full.close();
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // The file's bytes are kept so the test can check that a failed opening leaves them
        // unchanged.
        QFile before(file);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray original = before.readAll();
        before.close();

        Table table(QStringLiteral("bad"), sampleFields());
        table.setFileName(file);
        try {
            table.open();
            QFAIL("opening an unreadable table file must fail");
        } catch (const TableError& error) {
            // The error message names the file that could not be read.
            QVERIFY2(error.message().contains(file), qPrintable(error.message()));
        }
        // After the failure the table is left closed.
        QVERIFY(!table.isActive());
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), original);
    }

    void savingToAnotherFileKeepsKeysAndBlobs()
    {
        Table& table = *m_table;
        addPeople(table, {{"Porto", "Ana", 1}, {"Braga", "Bruno", 2}});
        table.first();
        // The first row is deleted, so the one left has key 2.
        table.deleteRecord(); // keys need not start at 1
        table.edit();
        table.setBlob("Picture", "jpeg bytes");
        table.post();
        const QString copy = path(QStringLiteral("copy.txt"));
        table.saveToFile(copy);
        // saveToFile throws when the target file exists.
        QVERIFY_THROWS_EXCEPTION(TableError, table.saveToFile(copy)); // never overwrites

        Table other(QStringLiteral("copy"), sampleFields());
        other.setFileName(copy);
        other.open();
        QCOMPARE(other.recordCount(), 1);
        QCOMPARE(other.asInteger("Id"), 2);
        QCOMPARE(other.asBlob("Picture"), QByteArray("jpeg bytes"));
        other.append();
        other.post();
        // The copy keeps key 2 and the blob, and a new row there gets 3.
        QCOMPARE(other.asInteger("Id"), 3);
    }

    void aTableWithOtherFieldsIsRefused()
    {
        FieldList other = sampleFields();
        // Only the size of Name differs, from 20 to 30, and that alone makes opening the file
        // fail.
        other[2].size = 30;
        Table table(QStringLiteral("other"), other);
        table.setFileName(path());
        QVERIFY_THROWS_EXCEPTION(TableError, table.open());
    }

    void aCopiedFileOpensElsewhere()
    {
        Table& table = *m_table;
        addPeople(table, {{"Porto", "Ana", 1}});
        table.close();
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("people.txt"));
        // The file is copied whole to another directory and opens there with its rows.
        QVERIFY(QFile::copy(path(), copy));
        Table other(QStringLiteral("other"), sampleFields());
        other.setFileName(copy);
        other.open();
        QCOMPARE(namesInOrder(other), QStringList({"Ana"}));
    }

    // A big file is read in two halves of its keys at once; what shows must be what reading
    // it whole shows: every row once, in order, gaps in the keys and nulls included.
    void readingByTwoThreadsShowsWhatOneReadingShows()
    {
        Table& table = *m_table;
        addPeople(table, {{"Porto", "Ana", 1}, {"Braga", "Bruno", 2}, {"Faro", "Carla", 3},
                          {"Beja", "Duarte", 4}, {"Viseu", "Eva", 5}, {"Tomar", "Filipe", 6}});
        table.first();
        // Removing Ana leaves keys 2, 3, 5 and 6 after the next deletion.
        table.deleteRecord(); // the keys start at 2
        table.setIndexFieldNames(QStringLiteral("Name"));
        goTo(table, "Duarte");
        table.deleteRecord(); // and skip 4, in the lower half
        goTo(table, "Filipe");
        table.edit();
        // Filipe's city becomes null, and he alone has notes.
        table.clearField("City");
        table.setString("Notes", QStringLiteral("a note that only the last row has"));
        table.post();
        table.close();
        const auto rows = [this] {
            Table reader(QStringLiteral("reader"), sampleFields());
            reader.setFileName(path());
            reader.open();
            QStringList shown;
            for (reader.first(); !reader.eof(); reader.next())
                shown << QStringLiteral("%1 %2 %3 %4 %5 %6")
                             .arg(reader.asInteger("Id"))
                             .arg(reader.isNull("City") ? QStringLiteral("null")
                                                        : reader.asString("City"),
                                  reader.asString("Name"))
                             .arg(reader.asInteger("Age"))
                             .arg(reader.asString("Notes"))
                             .arg(reader.recordCount());
            return shown;
        };
        // A static setting shared by every Table; it is lowered to 1 so that this file of four
        // rows is read the two-thread way, then set back before any comparison so a failure can't
        // leave it changed.
        const qint64 usual = Table::KeysReadByTwoThreads;
        const QStringList whole = rows();
        Table::KeysReadByTwoThreads = 1;
        const QStringList halves = rows();
        Table::KeysReadByTwoThreads = usual;
        QCOMPARE(whole.size(), 4);
        // Id 6, a null city, the name, age 6, the notes and the record count 4.
        QCOMPARE(whole.last(), QStringLiteral("6 null Filipe 6 a note that only the last row has 4"));
        QCOMPARE(halves, whole);
    }

    // Files read side by side open in the order given; an unreadable one leaves the tables
    // before it open and the rest closed.
    void tablesOpenedTogetherStopAtAnUnreadableFile()
    {
        addPeople(*m_table, {{"Porto", "Ana", 1}, {"Braga", "Bruno", 2}});
        m_table->close();
        const QString copy = path(QStringLiteral("together.txt"));
        const QString bad = path(QStringLiteral("unreadable.txt"));
        QVERIFY(QFile::copy(path(), copy));
        QFile garbage(bad);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a table at all");
        garbage.close();
        // All three tables use the same copy of the file.
        Table first(QStringLiteral("first"), sampleFields()), second(QStringLiteral("second"), sampleFields()),
            third(QStringLiteral("third"), sampleFields());
        QStringList opened;
        for (Table* table : {&first, &second, &third}) {
            // Records the name of each table as it finishes opening.
            table->afterOpen = [&opened](Table& t) { opened << t.name(); };
            table->setFileName(copy);
        }
        // openTogether opens the tables in the order of the list.
        Table::openTogether({&first, &second});
        QCOMPARE(opened, QStringList({"first", "second"}));
        QCOMPARE(namesInOrder(second), QStringList({"Ana", "Bruno"}));

        first.close();
        second.close();
        // The second file is unreadable, so the opening stops there.
        second.setFileName(bad);
        opened.clear();
        try {
            Table::openTogether({&first, &second, &third});
            QFAIL("an unreadable file must stop the opening");
        } catch (const TableError& error) {
            QVERIFY2(error.message().contains(bad), qPrintable(error.message()));
        }
        // Only the first table finished opening; it stays open with its rows.
        QCOMPARE(opened, QStringList({"first"}));
        QCOMPARE(namesInOrder(first), QStringList({"Ana", "Bruno"}));
        QVERIFY(!second.isActive());
        QVERIFY(!third.isActive());
        // The table after the unreadable one is never opened and shows no rows.
        QCOMPARE(third.recordCount(), 0);
    }

private:
    // Counts the rows in the file through a separate read-only Table, so rows still held in a
    // batch are not counted.
    int openTableViewCount()
    {
        Table view(QStringLiteral("count"));
        view.setFileName(path());
        view.setReadOnly(true);
        view.open();
        return view.recordCount();
    }
};

QTEST_GUILESS_MAIN(TableTest)
#include "tst_Table.moc"
