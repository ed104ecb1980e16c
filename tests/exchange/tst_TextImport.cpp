/*
 * Tests how delimited text files become contacts. ReadDelimitedText and ParseDelimitedText turn
 * bytes into an ImportSource of columns and rows, and ImportMapping::propose guesses an import
 * target for each column. ContactImport::importRows then stores the rows in the ContactWorld
 * tables, places them in a group and reports through a ScriptedPrompter, whose shown list the
 * tests compare. ImportRun and importDated carry a written file all the way to an import, and each
 * sets RebuildIndexes so the world's lifecycle rebuilds its indexes once the rows are in. The last
 * test compares the short-date reader with QLocale's own parser across locales.
 */
#include "ContactImport.h"
#include "ContactWorld.h"
#include "DayNumber.h"
#include "DelimitedText.h"
#include "ImportMapping.h"
#include "ProgramDirectory.h"
#include "ScriptedPrompter.h"
#include "ShortDate.h"
#include "TestFiles.h"

#include <QLocale>
#include <QProcess>
#include <QTest>

namespace {

// Uses each row's target as an index into ImportTargets() and joins the labels with "|", so a
// whole proposal compares as one string, e.g. "Name|none|Code".
QString labelsOf(const ImportMapping& mapping)
{
    QStringList labels;
    for (const ImportMapping::Row& row : mapping.rows)
        labels << QString::fromLatin1(ImportTargets()[size_t(row.target)].label);
    return labels.join(u'|');
}

// A fresh mapping given only the header names, as an import starts from them.
ImportMapping proposalsFor(const QStringList& columns)
{
    ImportMapping mapping;
    mapping.propose(columns);
    return mapping;
}

// Reads the file, keeps the proposals and imports into the group "friends".
struct ImportRun {
    ScriptedPrompter prompter;
    QString readError;
    // Stays -2 when the file cannot be read; otherwise it holds what importRows returns, where -1
    // means the import was refused.
    int count = -2; // not imported

    ImportRun(ContactWorld& world, const QString& path)
    {
        // On failure readError holds the reason, and count keeps its not-imported value.
        const auto source = ReadDelimitedText(path, readError);
        if (!source)
            return;
        // RebuildIndexes is the hook the import calls at its end; here it reaches the world's
        // lifecycle, so searches and lists see the new rows.
        ContactImport import(world.tables, prompter);
        import.RebuildIndexes = [&world] { world.lifecycle.RebuildIndexes(); };
    // The targets come from the proposals for the file's own header, so these runs depend on
    // propose too; for example, "Town City" goes to City and its value is joined with the City
    // column.
    count = import.importRows(*source, proposalsFor(source->columns).targets(),
                              QStringLiteral("friends"));
}
}; // namespace

// Imports the file into "dated", its columns going to Name, Date and City.
int importDated(ContactWorld& world, const QByteArray& bytes, ScriptedPrompter& prompter)
{
    // Every call writes the same dates.csv in the world's home.
    const QString path = world.home.filePath(QStringLiteral("dates.csv"));
    writeFile(path, bytes);
    QString error;
    const auto source = ReadDelimitedText(path, error);
    // Returns the same -2 that ImportRun uses for a file that was not read.
    if (!source)
        return -2;
    ContactImport dated(world.tables, prompter);
    dated.RebuildIndexes = [&world] { world.lifecycle.RebuildIndexes(); };
    // The targets are fixed by position instead of proposed: column 1 goes to Name, column 2 to
    // Date and column 3 to City, whatever the header says, so a "Birthday" column still lands in
    // Date while messages keep its header name.
    return dated.importRows(
        *source,
        {ImportTargetPosition("Name"), ImportTargetPosition("Date"), ImportTargetPosition("City")},
        QStringLiteral("dated"));
}

} // namespace

class TestTextImport : public QObject {
    Q_OBJECT

private slots:
    // US English makes month/day text such as 3/15/2024 read the same on every machine; the one
    // test that changes the locale restores it at its end.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void proposals_data();
    void proposals();
    void semicolonFilesKeepTheirOwnRules_data();
    void semicolonFilesKeepTheirOwnRules();
    void quotedFilesOfOtherAddressBooks_data();
    void quotedFilesOfOtherAddressBooks();
    void encodings_data();
    void encodings();
    void rowsWithoutNameAreSkippedAndDoubledTargetsJoin();
    void importedContactsAreFoundAndListed();
    void missingNameTargetImportsNothing();
    void unreadableValuesAreLeftEmptyAndReported_data();
    void unreadableValuesAreLeftEmptyAndReported();
    void manyUnreadableValuesAreCounted();
    void aLargeFileComesInWholeAndInOrder();
    void badInputEndsClearlyAndKeepsWhatIsStored_data();
    void badInputEndsClearlyAndKeepsWhatIsStored();
    void refusedSaveEndsClearlyAndKeepsWhatIsStored();
    void datesReadAsTheLocaleReadsThem_data();
    void datesReadAsTheLocaleReadsThem();
};

void TestTextImport::proposals_data()
{
    // Each header is split at ";" and the proposed labels are compared in column order.
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("proposals");
    QTest::newRow("address book") << "Name;Phone;E-mail;Address;Address;City"
                                  << "Name|Phone (home)|Email address (personal)|Address line 1|"
                                     "Address line 2|City";
    QTest::newRow("unknown first, unknown later, zip code") << "Person;Company;Zip Code"
                                                            << "Name|none|Code";
    // Company, which gets none after the first column, is proposed as Name when it comes first,
    // and Full Name also gets Name, so one target can be proposed twice.
    QTest::newRow("name parts before name")
        << "Company;First Name;Middle name;Last Name;Nickname;Full Name"
        << "Name|First Name|Middle Name|Last Name|Nickname|Name";
    // Contact and Cell fone both go to Phone (mobile), while Home Business Phone and plain Phone
    // both go to home.
    QTest::newRow("phones and contact")
        << "Name;Mobile Phone;Business Phone;Home Business Phone;Internet Phone;Cell fone;"
           "Phone;Contact"
        << "Name|Phone (mobile)|Phone (work)|Phone (home)|Phone (IP)|Phone (mobile)|"
           "Phone (home)|Phone (mobile)";
    QTest::newRow("mail before address, states, regions")
        << "Name;E-mail Address;Work Email;Street;Home Address;Third Address;State;Province;"
           "Country;Region;Fax;Pager"
        << "Name|Email address (personal)|Email address (work)|Address line 1|Address line 2|"
           "Address line 2|State or Province|State or Province|Country or region|"
           "Country or region|Fax|Pager";
    // Portuguese headers get the same targets as the matching English ones.
    QTest::newRow("portuguese") << "Nome;Primeiro nome;Nome do meio;Nome de família;Alcunha;"
                                   "Telefone"
                                << "Name|First Name|Middle Name|Last Name|Nickname|Phone (home)";
}

void TestTextImport::proposals()
{
    QFETCH(QString, header);
    QFETCH(QString, proposals);
    QCOMPARE(labelsOf(proposalsFor(header.split(u';'))), proposals);
}

void TestTextImport::semicolonFilesKeepTheirOwnRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows"); // each row's cells joined by "|"
    // A separator at the end of a line does not add an empty last cell.
    QTest::newRow("trailing separator adds no column")
        << "Name;City;\r\nAnn;Porto;\r\n"
        << QStringList{"Name", "City"} << QStringList{"Ann|Porto"};
    // Rows are fitted to the header's two columns: "Ann" gets an empty City, an empty line becomes
    // two empty cells, and "extra" is dropped; a bare LF ends a line just as CRLF does.
    QTest::newRow("short and long rows, empty line, lone LF")
        << "Name;City\nAnn\n\nBob;Faro;extra\r\n"
        << QStringList{"Name", "City"} << QStringList{"Ann|", "|", "Bob|Faro"};
    // In semicolon files, quotes are kept as written and commas never split a cell.
    QTest::newRow("quotes and commas are data")
        << "Name;Company\r\n\"Ann\";Lee, Sons\r\n"
        << QStringList{"Name", "Company"} << QStringList{"\"Ann\"|Lee, Sons"};
    // The final row is kept even when no line end follows it.
    QTest::newRow("last line without line end")
        << "Name\r\nAnn" << QStringList{"Name"} << QStringList{"Ann"};
    QTest::newRow("single column") << "Name\r\nAnn, Bob\r\n"
                                   << QStringList{"Name"} << QStringList{"Ann, Bob"};
}

void TestTextImport::semicolonFilesKeepTheirOwnRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    // Copying from constData and size gives a new buffer, so if the source kept views into the
    // caller's string, the '#' fill below would show up in its columns and rows.
    QString own(text.constData(), text.size()); // the only reference to its memory
    const ImportSource source = ParseDelimitedText(own);
    own.fill(u'#'); // the values share the text the source keeps, not this one
    QCOMPARE(source.columns, columns);
    QStringList got;
    for (const QStringList& row : source.rows)
        got << row.join(u'|');
    QCOMPARE(got, rows);
}

void TestTextImport::quotedFilesOfOtherAddressBooks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QStringList>>("rows");
    // Here commas separate the cells: a quoted cell may hold commas and a CRLF, and a doubled
    // quote inside quotes gives one quote.
    QTest::newRow("comma, quoted comma, line break, doubled quotes")
        << "First Name,Last Name,Company,Notes\r\n"
           "Ann,Lee,\"Lee, Sons & Co\",\"line one\r\nline two\"\r\n"
           "\"Bob \"\"Bobby\"\"\",Day,,\r\n"
        << QStringList{"First Name", "Last Name", "Company", "Notes"}
        << QList<QStringList>{{"Ann", "Lee", "Lee, Sons & Co", "line one\r\nline two"},
                              {"Bob \"Bobby\"", "Day", "", ""}};
    // With tab separators, commas stay inside values and a tab inside quotes is data.
    QTest::newRow("tab separated with commas in values")
        << "Name\tCompany\nAnn\tLee, Sons\n\"Bob\tBo\"\t\n"
        << QStringList{"Name", "Company"}
        << QList<QStringList>{{"Ann", "Lee, Sons"}, {"Bob\tBo", ""}};
}

void TestTextImport::quotedFilesOfOtherAddressBooks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, columns);
    QFETCH(QList<QStringList>, rows);
    const ImportSource source = ParseDelimitedText(text);
    QCOMPARE(source.columns, columns);
    // The rows are copied into a QList only so they have the same type as the expected data.
    QCOMPARE(QList<QStringList>(source.rows.begin(), source.rows.end()), rows);
}

void TestTextImport::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // The byte-order mark must be dropped, because the header is compared below as exactly "Name".
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBFName\r\nJos\xC3\xA9\r\n") << QStringLiteral("José");
    QTest::newRow("UTF-8") << QByteArray("Name\r\nJos\xC3\xA9\r\n") << QStringLiteral("José");
    // Bytes that do not form valid UTF-8 are read as Windows-1252, giving the expected text.
    QTest::newRow("Windows-1252") << QByteArray("Name\r\nJos\xE9 \x80\r\n")
                                  << QStringLiteral("José €");
}

void TestTextImport::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    ProgramHome home;
    const QString path = home.filePath(QStringLiteral("in.csv"));
    writeFile(path, bytes);
    QString error;
    const auto source = ReadDelimitedText(path, error);
    QVERIFY2(source, qPrintable(error));
    QCOMPARE(source->columns, QStringList{QStringLiteral("Name")});
    // rows gives its size as size_t, so the expected 1 is cast to the same type for QCOMPARE.
    QCOMPARE(source->rows.size(), size_t(1));
    QCOMPARE(source->rows[0][0], name);
}

void TestTextImport::rowsWithoutNameAreSkippedAndDoubledTargetsJoin()
{
    ContactWorld world;
    const QString path = world.home.filePath(QStringLiteral("people.csv"));
    // The nameless second row is skipped, and Bob's row holds only a Name. City and Town City both
    // go to City, joined with a space: "Lisbon" and "Centre" give "Lisbon Centre", while Cid's
    // empty City and "Faro" give just "Faro".
    writeFile(path, "Name;City;Phone;Town City\r\n"
                    "Ann;Lisbon;123;Centre\r\n"
                    ";Porto;456;North\r\n"
                    "Bob\r\n"
                    "Cid;;;Faro\r\n");
    ImportRun run(world, path);
    QCOMPARE(run.count, 3);
    QCOMPARE(run.prompter.shown, QStringList{"Number of contacts imported: 3"});
    QCOMPARE(world.contactValues("Name"), (QStringList{"Ann", "Bob", "Cid"}));
    QCOMPARE(world.contactValues("City"), (QStringList{"Lisbon Centre", "", "Faro"}));
    // The Phone column is proposed as the home phone.
    QCOMPARE(world.contactValues("PhoneHome"), (QStringList{"123", "", ""}));
    // One membership for each imported contact, every one in the group passed to importRows.
    QCOMPARE(world.memberships().recordCount(), 3);
    for (world.memberships().first(); !world.memberships().eof(); world.memberships().next()) {
        QCOMPARE(world.memberships().asString("Group"), QStringLiteral("GROUP:\\friends"));
        QVERIFY(world.memberships().asInteger("OrderPhotos") > 0);
    }
    // The rebuild has indexed every new row.
    QCOMPARE(world.search.searchIndex().SearchIndexCount(), 3);

    // The file on disk holds them too.
    world.tables.closeAll();
    // Closing the world's tables and opening a second set on the data directory shows the rows
    // reached the files, not only memory; the world's tables are reopened afterwards so the world
    // is left open.
    ContactTables reopened(ProgramDirectory::dataDirectory());
    reopened.openContactTables();
    QCOMPARE(reopened.ClientDataSetPhotos.recordCount(), 3);
    QCOMPARE(reopened.ClientDataSetNamesGroups.recordCount(), 3);
    reopened.closeAll();
    world.tables.openContactTables();
}

// The import leaves the snapshots and the search index to the rebuild at its end; afterwards
// both hold every contact, old and new, and single saves are indexed at once again.
void TestTextImport::importedContactsAreFoundAndListed()
{
    ContactWorld world;
    // A contact stored before the import, in another group, must still be found beside the
    // imported ones.
    world.add(NewContact(QStringLiteral("Kept Lee")).in(QStringLiteral("GROUP:\\old")));
    const QString path = world.home.filePath(QStringLiteral("people.csv"));
    writeFile(path, "Name;City\r\nAnn Lee;Porto\r\nBob;Faro\r\n");
    ImportRun run(world, path);
    QCOMPARE(run.count, 2);

    // Sets the search criteria, reapplies the filter and lists the Name values of the filtered
    // memberships in the order they come.
    const auto namesFound = [&world](const QString& name, const QString& city) {
        world.view.criteria.searchView = true;
        world.view.criteria.name = name;
        world.view.criteria.city = city;
        world.lifecycle.ReapplyFilter();
        QStringList names;
        for (world.memberships().first(); !world.memberships().eof(); world.memberships().next())
            names << world.memberships().asString(QStringLiteral("Name"));
        return names;
    };
    // The lowercase "lee" matches "Kept Lee" and "Ann Lee", with the older contact first.
    QCOMPARE(namesFound(QStringLiteral("lee"), {}), (QStringList{"Kept Lee", "Ann Lee"}));
    QCOMPARE(namesFound({}, QStringLiteral("faro")), QStringList{"Bob"});
    // The group lists were rebuilt as well: the new group name and its folder key, which ends in a
    // backslash.
    QVERIFY(world.search.lists.GroupNames.contains(QStringLiteral("friends")));
    QVERIFY(world.search.lists.FolderSet.contains(QStringLiteral("GROUP:\\friends\\")));
    // Three memberships: the one from before the import and the two imported ones.
    QCOMPARE(world.search.lists.MembershipKeys.count(), 3);

    // A single save after the import is indexed at once, with no rebuild: the count goes from 3 to
    // 4.
    world.add(NewContact(QStringLiteral("Cid Lee")).in(QStringLiteral("GROUP:\\later")));
    QCOMPARE(world.search.searchIndex().SearchIndexCount(), 4);
    QVERIFY(world.search.lists.GroupNames.contains(QStringLiteral("later")));
    QCOMPARE(namesFound(QStringLiteral("lee"), {}),
             (QStringList{"Kept Lee", "Ann Lee", "Cid Lee"}));
}

void TestTextImport::missingNameTargetImportsNothing()
{
    ContactWorld world;
    world.add(NewContact(QStringLiteral("Kept")));
    ImportSource source;
    source.columns = {QStringLiteral("Name"), QStringLiteral("City")};
    source.rows = {{QStringLiteral("Ann"), QStringLiteral("Porto")}};
    ScriptedPrompter prompter;
    ContactImport import(world.tables, prompter);
    // No column is given the Name target, so importRows refuses with -1, shows one error and
    // stores nothing, not even the City.
    QCOMPARE(import.importRows(source, {0, ImportTargetPosition("City")}, "friends"), -1);
    QCOMPARE(prompter.shown, QStringList{"ERROR: field \"Name\" must de defined."});
    QCOMPARE(world.contactValues("Name"), QStringList{"Kept"});
}

void TestTextImport::unreadableValuesAreLeftEmptyAndReported_data()
{
    // Each value fills Bob's Birthday under the US locale; none of them reads as a date, whether
    // because the day does not exist, the day comes before the month, the text is a time, or words
    // follow the date.
    QTest::addColumn<QString>("value");
    QTest::newRow("words") << "soon";
    QTest::newRow("no such day") << "2/30/2024";
    QTest::newRow("day before month") << "15/3/2024";
    QTest::newRow("time of day") << "12:30";
    QTest::newRow("date and more") << "3/15/2024 noon";
}

// A value that cannot be read costs only that value: its row is kept with the field empty,
// the rows after it come in too, and the closing message names it. A row without a Name is
// skipped as always, so its values are not reported.
void TestTextImport::unreadableValuesAreLeftEmptyAndReported()
{
    QFETCH(QString, value);
    ContactWorld world;
    ScriptedPrompter prompter;
    // Cid's blank Birthday is left empty without a report, and the nameless row's copy of the
    // value is not reported because that row is skipped. Rows are numbered from 1 after the
    // header, so Bob's row is Row 2.
    const QByteArray bytes = QStringLiteral("Name;Birthday;City\r\n"
                                            "Ann;3/15/2024;Porto\r\n"
                                            "Bob;%1;Faro\r\n"
                                            "Cid;  ;Braga\r\n"
                                            ";%1;Nowhere\r\n"
                                            "Dan;1/2/2020;Beja\r\n")
                                 .arg(value)
                                 .toUtf8();
    // Four contacts: the nameless row is the only one dropped.
    QCOMPARE(importDated(world, bytes, prompter), 4);
    QCOMPARE(prompter.shown,
             QStringList{QStringLiteral("Number of contacts imported: 4\n"
                                        "Values that could not be read were left empty:\n"
                                        "Row 2, Birthday: \"%1\" is not a date.")
                             .arg(value)});
    QCOMPARE(world.contactValues("Name"), (QStringList{"Ann", "Bob", "Cid", "Dan"}));
    QCOMPARE(world.contactValues("City"), (QStringList{"Porto", "Faro", "Braga", "Beja"}));
    QList<QDate> dates;
    // An empty Date field is read as null and listed as an invalid QDate; any other value is
    // converted from its day number.
    for (world.photos().first(); !world.photos().eof(); world.photos().next())
        dates << (world.photos().isNull("Date") ? QDate()
                                                : DayNumber::toDate(world.photos().asDate("Date")));
    QCOMPARE(dates, (QList<QDate>{QDate(2024, 3, 15), QDate(), QDate(), QDate(2020, 1, 2)}));
    QCOMPARE(world.search.searchIndex().SearchIndexCount(), 4);
}

// When every date of a file is unreadable, a few are listed and the rest counted, so that
// the message stays readable.
void TestTextImport::manyUnreadableValuesAreCounted()
{
    ContactWorld world;
    ScriptedPrompter prompter;
    // Thirteen rows, each holding an unreadable "day N" value.
    QByteArray bytes = "Name;Date\r\n";
    for (int row = 1; row <= 13; ++row)
        bytes += "C" + QByteArray::number(row) + ";day " + QByteArray::number(row) + "\r\n";
    QCOMPARE(importDated(world, bytes, prompter), 13);
    QCOMPARE(prompter.shown.size(), 1);
    const QStringList lines = prompter.shown[0].split(u'\n');
    // Two heading lines, ten listed values, and one line counting the 13 - 10 = 3 values left out.
    QCOMPARE(lines.size(), 2 + 10 + 1);
    QCOMPARE(lines[2], QStringLiteral("Row 1, Date: \"day 1\" is not a date."));
    QCOMPARE(lines[11], QStringLiteral("Row 10, Date: \"day 10\" is not a date."));
    QCOMPARE(lines[12], QStringLiteral("Further values not listed: 3"));
}

// A file of over a megabyte is cut in two to be read, and its rows are turned into contacts a
// few thousand at a time on other threads: every row comes in, in the file's order, and an
// unreadable value is reported with its own row, at a chunk's start and at the cut alike.
void TestTextImport::aLargeFileComesInWholeAndInOrder()
{
    ContactWorld world;
    ScriptedPrompter prompter;
    // A row is at most 48 bytes ("C30000" + ";1/2/2020;" + 30 padding bytes + CRLF), so 30000 rows
    // come to roughly 1.4 MB.
    constexpr int Rows = 30000;
    const QByteArray padding(30, 'x');
    QByteArray bytes = "Name;Date;City\r\n";
    QStringList names;
    for (int row = 1; row <= Rows; ++row) {
        names << QStringLiteral("C%1").arg(row);
        // Rows / 2 is 15000; the two unreadable dates must be reported under rows 2049 and 15000,
        // in that order, whichever thread turned them into contacts.
        const bool unread = row == 2049 || row == Rows / 2;
        bytes += names.last().toLatin1() + (unread ? ";someday;" : ";1/2/2020;") + padding + "\r\n";
    }
    QVERIFY(bytes.size() > 1024 * 1024); // over a million characters
    QCOMPARE(importDated(world, bytes, prompter), Rows);
    // The stored names must equal the generated list exactly, so no row was lost, doubled or
    // moved.
    QCOMPARE(world.contactValues("Name"), names);
    QCOMPARE(prompter.shown,
             QStringList{QStringLiteral("Number of contacts imported: %1\n"
                                        "Values that could not be read were left empty:\n"
                                        "Row 2049, Date: \"someday\" is not a date.\n"
                                        "Row %2, Date: \"someday\" is not a date.")
                             .arg(Rows)
                             .arg(Rows / 2)});
}

void TestTextImport::badInputEndsClearlyAndKeepsWhatIsStored_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<directory>": a path that cannot be read as a file
    QTest::addColumn<int>("count");        // -2: not read, -1: refused
    QTest::addColumn<QString>("message");
    // An empty file has no header, so no column can go to Name and the import is refused.
    QTest::newRow("empty file") << QByteArray() << -1
                                << QStringLiteral("ERROR: field \"Name\" must de defined.");
    // A header alone imports zero rows and still shows the usual count message.
    QTest::newRow("header only") << QByteArray("Name;City\r\n") << 0
                                 << QStringLiteral("Number of contacts imported: 0");
    // Bytes that are not text fail while the file is read: count stays -2, and readError carries
    // the message.
    QTest::newRow("binary garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18) << -2
                                    << QStringLiteral("The file is not a text file.");
    // Two values of 1 MB each on one line are read whole; the long Name is stored cut to the
    // field's size, which the test checks at its end.
    QTest::newRow("lines of 1 MB") << QByteArray("Name;Notes\r\n") + QByteArray(1 << 20, 'a') +
                                          ";" + QByteArray(1 << 20, 'b') + "\r\nBob;x\r\n"
                                   << 2 << QStringLiteral("Number of contacts imported: 2");
    // An empty message means that only the presence of a read error is checked, not its wording.
    QTest::newRow("cannot be read") << QByteArray("<directory>") << -2 << QString();
}

void TestTextImport::badInputEndsClearlyAndKeepsWhatIsStored()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QString, message);
    ContactWorld world;
    world.add(NewContact(QStringLiteral("Kept")));
    const QString path = world.home.filePath(QStringLiteral("input.csv"));
    // The marker makes a directory at the file's path instead of writing a file there.
    if (bytes == "<directory>")
        QDir().mkpath(path);
    else
        writeFile(path, bytes);

    ImportRun run(world, path);
    QCOMPARE(run.count, count);
    if (count == -2) {
        QVERIFY(!run.readError.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(run.readError, message);
    } else {
        QCOMPARE(run.prompter.shown, QStringList{message});
    }
    const QStringList names = world.contactValues("Name");
    QCOMPARE(names.first(), QStringLiteral("Kept"));
    // The kept contact plus each imported one; for -1 and -2, max(count, 0) adds none.
    QCOMPARE(names.size(), 1 + std::max(count, 0));
    if (count == 2)
        QCOMPARE(names[1], QString(120, u'a')); // cut to the field's size
}

// The contacts file refuses a save in the middle of the import, as a full disk would: the
// import says so, and the tables hold what they held before, in memory as in the files.
void TestTextImport::refusedSaveEndsClearlyAndKeepsWhatIsStored()
{
    ContactWorld world;
    world.add(NewContact(QStringLiteral("Kept")));
    // Runs the sqlite3 command-line tool on the photos table's file to add a trigger that aborts
    // any insert whose Name is Boom with "no space left". If sqlite3 cannot be started, execute
    // returns a nonzero value and the test stops here.
    QCOMPARE(QProcess::execute(QStringLiteral("sqlite3"),
                               {world.photos().fileName(),
                                QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON data WHEN "
                                               "NEW.\"Name\" = 'Boom' BEGIN SELECT "
                                               "RAISE(ABORT, 'no space left'); END;")}),
             0);
    const QString path = world.home.filePath(QStringLiteral("input.csv"));
    // Ann's row comes before Boom, so the checks below show that rows already inserted are taken
    // back too, not only that the import stops.
    writeFile(path, "Name;City\r\nAnn;Porto\r\nBoom;Faro\r\nCid;Braga\r\n");

    ImportRun run(world, path);
    QCOMPARE(run.count, -1);
    QCOMPARE(run.prompter.shown.size(), 1);
    QVERIFY(run.prompter.shown[0].startsWith("The contacts could not be saved:\n"));
    QVERIFY(run.prompter.shown[0].contains("no space left"));
    QCOMPARE(world.contactValues("Name"), QStringList{"Kept"});
    QCOMPARE(world.memberships().recordCount(), 1);
    // A view opened afresh from each table's file shows that the files hold one row each, apart
    // from what the world's open tables report.
    for (Table* table : {&world.photos(), &world.memberships()})
        QCOMPARE(openTableView(table->fileName())->recordCount(), 1);
    // The tables go on taking saves.
    world.add(NewContact(QStringLiteral("Later")));
    QCOMPARE(world.contactValues("Name"), (QStringList{"Kept", "Later"}));
}

// Plainly written dates are read without the locale's general parser: every locale's short
// format and every form of text must still give the date that parser gives.
void TestTextImport::datesReadAsTheLocaleReadsThem_data()
{
    // Sixteen locales, from C to fa_IR, with different date orders, separators and scripts.
    QTest::addColumn<QString>("locale");
    for (const char* name :
         {"C", "en_US", "en_GB", "pt_PT", "pt_BR", "de_DE", "fr_FR", "nl_NL", "sv_SE", "cs_CZ",
          "ja_JP", "ko_KR", "zh_CN", "hu_HU", "ar_EG", "fa_IR"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestTextImport::datesReadAsTheLocaleReadsThem()
{
    QFETCH(QString, locale);
    // The default locale is saved here and restored at the end, because the other tests rely on
    // the one set in initTestCase.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QLocale shown;
    // The format is read after the default changes, so it is this locale's short format.
    const QString format = ShortDateFormat();
    QStringList texts;
    // Dates at both ends of the range used here and a leap day are written in the locale's own
    // short form, and must read back as QLocale::toDate reads them.
    for (const QDate& date : {QDate(1950, 3, 5), QDate(2026, 12, 31), QDate(2000, 2, 29),
                              QDate(1, 1, 1), QDate(9999, 10, 1)})
        texts << shown.toString(date, format);
    // Then hand-made texts: a two-digit year made from the first date, spaces and trailing junk,
    // impossible days, other separators and orders, wide digits, CJK markers, month names in
    // several cases and near-misses, and the empty string.
    texts << QString(texts.first()).replace(QLatin1String("1950"), QLatin1String("50"))
          << " 5/3/1950 "
          << "05/03/1950"
          << "5/3/1950x"
          << "31/2/2001"
          << "2/31/2001"
          << "0/0/0000"
          << "12.31.2020"
          << "1.2.2000"
          << "2000-01-05"
          << "2000/1/5"
          << "2000年1月5日"
          << "１/２/２０００"
          << "5/ 3/1950"
          << ""
          << "a/b/c"
          << "5//1950"
          << "5 Mar 1950"
          << "5 mar 1950"
          << "5 MAR 1950"
          << "5 March 1950"
          << "5 Marc 1950"
          << "31 Feb 2001"
          << "5 Ma 1950"
          << "5  Mar 1950";
    // The reference parser gets trimmed text, so ShortDateFromText must ignore surrounding spaces
    // itself. Both results are QDate values, so a text one side cannot read must give an invalid
    // date on the other side as well.
    for (const QString& text : std::as_const(texts))
        QVERIFY2(ShortDateFromText(text) == shown.toDate(text.trimmed(), format),
                 qPrintable(format + u' ' + text));
    QLocale::setDefault(before);
}

QTEST_GUILESS_MAIN(TestTextImport)
#include "tst_TextImport.moc"
