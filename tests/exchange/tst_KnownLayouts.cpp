/*
 * Checks the targets ImportMapping proposes for a header and the contacts ContactImport makes from
 * rows with them, using headers shaped like other programs' contact exports and like this
 * program's own. proposals() compares the label of each proposed target, joined with '|', with an
 * expected list. The other tests go through importFile, which writes the bytes into a fresh
 * ContactWorld, reads them with ReadDelimitedText, proposes targets, lets the test change them and
 * imports into "friends". compareContacts then matches the result against the expected contacts,
 * first as readable text and then with ==.
 */
#include "ContactImport.h"
#include "ContactWorld.h"
#include "DelimitedText.h"
#include "ImportMapping.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"

#include <QLocale>
#include <QTest>

// Contact files of other programs and of this one's export: the proposals their headers get
// and the contacts their rows give when imported with those proposals.
namespace {

// A contact's texts and date, for the message of a failed comparison.
QString describe(const Contact& c)
{
    // Member pointers let one table give both the label and the field to read. Empty fields are
    // skipped and the lines are joined with "; ", so a whole contact fits in one failure message.
    // Unlike the golden-file description, this one includes the name parts, nickname, web page,
    // fax, pager and both address lines.
    const std::pair<const char*, QString Contact::*> texts[] = {
        {"name", &Contact::name},
        {"first", &Contact::firstName},
        {"middle", &Contact::middleName},
        {"family", &Contact::familyName},
        {"nickname", &Contact::nickname},
        {"company", &Contact::company},
        {"notes", &Contact::observations},
        {"e-mail", &Contact::emailAddress},
        {"work e-mail", &Contact::emailAddressWork},
        {"web", &Contact::webPageUrl},
        {"home", &Contact::phoneHome},
        {"work", &Contact::phoneWork},
        {"mobile", &Contact::phoneMobile},
        {"fax", &Contact::fax},
        {"pager", &Contact::pager},
        {"address1", &Contact::address1},
        {"address2", &Contact::address2},
        {"city", &Contact::city},
        {"state", &Contact::stateProvince},
        {"zip", &Contact::zipCode},
        {"country", &Contact::countryRegion},
    };
    QStringList lines;
    for (const auto& [label, member] : texts)
        if (!(c.*member).isEmpty())
            lines << QLatin1String(label) + QStringLiteral(": ") + c.*member;
    if (c.date)
        lines << QStringLiteral("date: ") + c.date->toString(Qt::ISODate);
    return lines.join(QStringLiteral("; "));
}

// Each proposed row's target is an index into ImportTargets(), and the label is read from there,
// giving one label per column in column order; the expected lists show "none" for a column left
// without a target.
QStringList labelsOf(const ImportMapping& mapping)
{
    QStringList labels;
    for (const ImportMapping::Row& row : mapping.rows)
        labels << QString::fromLatin1(ImportTargets()[size_t(row.target)].label);
    return labels;
}

// count starts at -2, the value left when the file cannot be read, so a failed read never matches
// an expected count; the early return in importFile gives this default.
struct Imported {
    int count = -2;
    // The messages the prompter displayed, such as the summary of how many contacts were imported
    // and which values were left empty.
    QStringList shown;
    QList<Contact> contacts; // as stored, without what the store adds (key, UID, time)
};

// Writes the file, reads it, proposes its columns, lets `choose` change the targets as a user
// would, and imports it into "friends".
Imported importFile(const QByteArray& bytes,
                    const std::function<void(std::vector<int>&)>& choose = {})
{
    // A fresh world per call keeps each test's file and contacts apart from every other test's.
    ContactWorld world;
    const QString path = world.home.filePath(QStringLiteral("contacts.csv"));
    writeFile(path, bytes);
    QString error;
    const auto source = ReadDelimitedText(path, error);
    if (!source) {
        qWarning() << error;
        return {};
    }
    ImportMapping mapping;
    mapping.propose(source->columns);
    // choose edits the targets by column index, after the proposal and before the import, as a
    // user changing the proposed mapping would.
    std::vector<int> targets = mapping.targets();
    if (choose)
        choose(targets);
    ScriptedPrompter prompter;
    ContactImport import(world.tables, prompter);
    import.RebuildIndexes = [&world] { world.lifecycle.RebuildIndexes(); };
    Imported result;
    // Rows go into the group "friends"; the returned count is checked against the number of
    // contacts expected.
    result.count = import.importRows(*source, targets, QStringLiteral("friends"));
    result.shown = prompter.shown;
    result.contacts = world.contactsAsGiven();
    return result;
}

void compareContacts(const QList<Contact>& got, const QList<Contact>& expected)
{
    QStringList gotText, expectedText;
    for (const Contact& contact : got)
        gotText << describe(contact);
    for (const Contact& contact : expected)
        expectedText << describe(contact);
    // The descriptions are compared first, so a mismatch prints the fields that differ instead of
    // a bare false from ==.
    QCOMPARE(gotText, expectedText);
    QVERIFY(got == expected); // also the fields the description leaves out
}

// Put before the header of two of the files; the third starts without it, so reading is checked
// both ways.
const QByteArray Bom = "\xEF\xBB\xBF";

} // namespace

class TestKnownLayouts : public QObject {
    Q_OBJECT

private slots:
    // The expected dates rest on this locale: 5/20/1985 is expected to give 20 May 1985.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void proposals_data();
    void proposals();
    void outlookExport();
    void googleExport();
    void thunderbirdExport();
    void targetsTheUserChangesWin();
};

void TestKnownLayouts::proposals_data()
{
    // Each row gives a header as one comma-separated string and the expected label of every
    // column's target, joined with '|'.
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("proposals");
    QTest::newRow("Outlook")
        << "Title,First Name,Last Name,Company,Business Street,Business City,Home Street,"
           "Home Street 2,Home Postal Code,Home Country/Region,Business Fax,Business Phone,"
           "Home Phone,Mobile Phone,Birthday,E-mail Address,E-mail Type,E-mail 2 Address,"
           "Notes,Web Page"
        << "none|First Name|Last Name|Company|Address line 1|City|Address line 1|"
           "Address line 2|Zip code|Country or region|Fax|Phone (work)|Phone (home)|"
           "Phone (mobile)|Date|Email address (personal)|none|Email address (work)|Notes|"
           "Web page URL";
    QTest::newRow("Google")
        << "Name,Given Name,Additional Name,Family Name,Nickname,Birthday,Notes,"
           "E-mail 1 - Type,E-mail 1 - Value,Phone 2 - Type,Phone 2 - Value,"
           "Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - Region,"
           "Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address,"
           "Organization 1 - Name,Organization 1 - Title,Website 1 - Value"
        << "Name|First Name|Middle Name|Last Name|Nickname|Date|Notes|none|"
           "Email address (personal)|none|Phone (home)|none|Address line 1|City|"
           "State or Province|Zip code|Country or region|Address line 2|Company|none|"
           "Web page URL";
    // Display Name is proposed as Name, Birth Year as Date and Work City as City; Screen Name gets
    // none.
    QTest::newRow("Thunderbird")
        << "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,"
           "Screen Name,Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,"
           "Home Address,Home ZipCode,Work City,Organization,Web Page 1,Birth Year,Notes"
        << "First Name|Last Name|Name|Nickname|Email address (personal)|Email address (work)|"
           "none|Phone (work)|Phone (home)|Fax|Pager|Phone (mobile)|Address line 1|Zip code|"
           "City|Company|Web page URL|Date|Notes";
    // Each column this program writes gets its own target, except Group, which gets none.
    QTest::newRow("this program's export")
        << "Name,Group,Date,Address1,Address2,City,StateProvince,ZipCode,CountryRegion,"
           "PhoneHome,PhoneWork,PhoneMobile,PhoneIP,EmailAddress,EmailAddressWork,WebPageURL,"
           "Fax,Company,Pager"
        << "Name|none|Date|Address line 1|Address line 2|City|State or Province|Zip code|"
           "Country or region|Phone (home)|Phone (work)|Phone (mobile)|Phone (IP)|"
           "Email address (personal)|Email address (work)|Web page URL|Fax|Company|Pager";
    // Like Outlook's but not all of it: every column by its name, as for any other file.
    QTest::newRow("another shape")
        << "First Name,Last Name,E-mail Address,Home Street,Home Street 2,Company,Zip Code,Notes"
        << "First Name|Last Name|Email address (personal)|Address line 1|Address line 2|none|"
           "Code|none";
    // One column more than the export writes: by name, as this program's files were read
    // before.
    QTest::newRow("export header with a column more")
        << "Name,Group,Date,Address1,Address2,City,StateProvince,ZipCode,CountryRegion,"
           "PhoneHome,PhoneWork,PhoneMobile,PhoneIP,EmailAddress,EmailAddressWork,WebPageURL,"
           "Fax,Company,Pager,Extra"
        << "Name|none|none|Address line 1|Address line 2|City|State or Province|Code|"
           "Country or region|Phone (home)|Phone (work)|Phone (mobile)|Phone (IP)|"
           "Email address (personal)|Email address (work)|none|Fax|none|Pager|none";
}

// The header is split on commas alone, with no quoting, so the headers above hold no quoted
// commas.
void TestKnownLayouts::proposals()
{
    QFETCH(QString, header);
    QFETCH(QString, proposals);
    ImportMapping mapping;
    mapping.propose(header.split(u','));
    QCOMPARE(labelsOf(mapping).join(u'|'), proposals);
}

// Home address first, the business one when a contact has no home address; the name composed
// from its parts; a row with no name part is left out.
void TestKnownLayouts::outlookExport()
{
    // Ana has both addresses and keeps the home one. Bruno's home columns are all empty, so his
    // business street, city, zip code and country are used. The third row holds only a company, so
    // three rows give a count of 2.
    const Imported imported = importFile(
        Bom +
        "Title,First Name,Middle Name,Last Name,Company,Business Street,Business City,"
        "Business Postal Code,Business Country/Region,Home Street,Home Street 2,Home City,"
        "Home State,Home Postal Code,Home Country/Region,Business Fax,Business Phone,Home Phone,"
        "Mobile Phone,Pager,Birthday,E-mail Address,E-mail Type,E-mail Display Name,"
        "E-mail 2 Address,Notes,Web Page\r\n"
        "Dr.,Ana,Maria,Sousa,\"Sousa, Lda\",Av. Central 10,Braga,4700-001,Portugal,Rua Nova 5,"
        "2 Esq.,Faro,Algarve,8000-100,Portugal,,21 222 333,21 000 111,912 345 678,,5/20/1985,"
        "ana@home.example,SMTP,Ana Sousa (ana@home.example),ana@work.example,"
        "\"Likes tea, not coffee\",http://ana.example\r\n"
        ",Bruno,,Dias,,Rua do Porto 1,Porto,4000-001,Portugal,,,,,,,22 999 000,22 333 444,,,"
        "96 000 000,0/0/00,,,,,,\r\n"
        ",,,,Orphan Co,,,,,,,,,,,,,,,,,,,,,,\r\n");
    QCOMPARE(imported.count, 2);
    // Outlook's "0/0/00" is a birthday it does not have, not one that cannot be read.
    QCOMPARE(imported.shown, QStringList{"Number of contacts imported: 2"});
    // Quoted fields keep their commas, as in "Sousa, Lda". Ana's title, e-mail type and e-mail
    // display name are not stored. Bruno's Business Fax, Business Phone and Pager fill fax,
    // phoneWork and pager, and his name is expected as "Bruno  Dias", with two spaces.
    compareContacts(imported.contacts,
                    {Contact{.name = "Ana Maria Sousa",
                             .firstName = "Ana",
                             .middleName = "Maria",
                             .familyName = "Sousa",
                             .company = "Sousa, Lda",
                             .date = QDate(1985, 5, 20),
                             .observations = "Likes tea, not coffee",
                             .emailAddress = "ana@home.example",
                             .emailAddressWork = "ana@work.example",
                             .webPageUrl = "http://ana.example",
                             .phoneHome = "21 000 111",
                             .phoneWork = "21 222 333",
                             .phoneMobile = "912 345 678",
                             .address1 = "Rua Nova 5",
                             .address2 = "2 Esq.",
                             .city = "Faro",
                             .stateProvince = "Algarve",
                             .zipCode = "8000-100",
                             .countryRegion = "Portugal"},
                     Contact{.name = "Bruno  Dias",
                             .firstName = "Bruno",
                             .familyName = "Dias",
                             .phoneWork = "22 333 444",
                             .fax = "22 999 000",
                             .pager = "96 000 000",
                             .address1 = "Rua do Porto 1",
                             .city = "Porto",
                             .zipCode = "4000-001",
                             .countryRegion = "Portugal"}});
}

// Each phone and e-mail goes where its label says, whatever its column's number; of a value
// with several entries the first is taken; the full name is taken as it is, not doubled.
void TestKnownLayouts::googleExport()
{
    const Imported imported = importFile(
        Bom +
        "Name,Given Name,Additional Name,Family Name,Nickname,Birthday,Notes,E-mail 1 - Type,"
        "E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,Phone 1 - Type,Phone 1 - Value,"
        "Phone 2 - Type,Phone 2 - Value,Address 1 - Type,Address 1 - Formatted,"
        "Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,"
        "Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address,"
        "Organization 1 - Type,Organization 1 - Name,Website 1 - Type,Website 1 - Value\r\n"
        "Ana Sousa,Ana,,Sousa,Aninhas,1985-05-20,\"Met at work, 2019\",* Home,"
        "ana@home.example,Work,ana@work.example,Mobile,912 345 678,Home,21 000 111,Home,"
        "\"Rua Nova 5\nFaro\",Rua Nova 5,Faro,,Algarve,8000-100,Portugal,,,\"Sousa, Lda\","
        "Profile,http://ana.example\r\n"
        ",Bruno,M.,Dias,,,,* Work,bruno@work.example ::: bruno@old.example,,,Work Fax,"
        "21 999 000,* Work,22 333 444,,,,,,,,,,,,,\r\n"
        "Carla Reis,Carla,,Reis,,,,Other,carla@example.org,,,Home Fax,21 111 222,Pager,"
        "96 111 222,Work,,Av. Central 10,Braga,,,4700-001,,Piso 2,,,,\r\n");
    // Every row has a name part, so none of the three is dropped.
    QCOMPARE(imported.count, 3);
    // Bruno has no value in Name, so his name is composed as "Bruno M. Dias". Carla's Home Fax and
    // Pager fill fax and pager, and her Extended Address "Piso 2" becomes address2. Ana's quoted,
    // multi-line Formatted address is not stored.
    compareContacts(imported.contacts,
                    {Contact{.name = "Ana Sousa",
                             .firstName = "Ana",
                             .familyName = "Sousa",
                             .nickname = "Aninhas",
                             .company = "Sousa, Lda",
                             .date = QDate(1985, 5, 20),
                             .observations = "Met at work, 2019",
                             .emailAddress = "ana@home.example",
                             .emailAddressWork = "ana@work.example",
                             .webPageUrl = "http://ana.example",
                             .phoneHome = "21 000 111",
                             .phoneMobile = "912 345 678",
                             .address1 = "Rua Nova 5",
                             .city = "Faro",
                             .stateProvince = "Algarve",
                             .zipCode = "8000-100",
                             .countryRegion = "Portugal"},
                     Contact{.name = "Bruno M. Dias",
                             .firstName = "Bruno",
                             .middleName = "M.",
                             .familyName = "Dias",
                             .emailAddressWork = "bruno@work.example",
                             .phoneWork = "22 333 444",
                             .fax = "21 999 000"},
                     Contact{.name = "Carla Reis",
                             .firstName = "Carla",
                             .familyName = "Reis",
                             .emailAddress = "carla@example.org",
                             .fax = "21 111 222",
                             .pager = "96 111 222",
                             .address1 = "Av. Central 10",
                             .address2 = "Piso 2",
                             .city = "Braga",
                             .zipCode = "4700-001"}});
}

// The birthday is put together from its three columns; one that is not a whole date is
// reported and left empty.
void TestKnownLayouts::thunderbirdExport()
{
    // Ana's Birth Year, Month and Day of 1985, 5 and 20 give 1985-05-20. Bruno has month 2 and day
    // 30 with no year, so his date stays empty and the message names row 2 and the Birth Month
    // column.
    const Imported imported = importFile(
        "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,"
        "Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,"
        "Home Address 2,Home City,Home State,Home ZipCode,Home Country,Work Address,"
        "Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,Department,"
        "Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Notes,\r\n"
        "Ana,Sousa,Ana S.,Aninhas,ana@home.example,ana@work.example,,21 222 333,21 000 111,"
        "21 999 000,,912 345 678,Rua Nova 5,,Faro,Algarve,8000-100,Portugal,,,,,,,,,"
        "\"Sousa, Lda\",,http://ana.example,1985,5,20,,Friend of Bruno,\r\n"
        "Bruno,Dias,,,bruno@example.org,,,,,,96 000 000,,,,,,,,Rua do Porto 1,,Porto,,"
        "4000-001,,,,,,,,2,30,,,\r\n");
    QCOMPARE(imported.count, 2);
    // The summary line comes first, then a heading and one line per value left empty, all joined
    // with newlines.
    QCOMPARE(imported.shown, QStringList{"Number of contacts imported: 2\n"
                                         "Values that could not be read were left empty:\n"
                                         "Row 2, Birth Month: \"2\" is not a date."});
    // Ana's Display Name "Ana S." is taken as her name. Bruno has none, so his name is composed as
    // "Bruno  Dias". His Work Address, Work City and Work ZipCode fill the address because his
    // home ones are empty.
    compareContacts(imported.contacts,
                    {Contact{.name = "Ana S.",
                             .firstName = "Ana",
                             .familyName = "Sousa",
                             .nickname = "Aninhas",
                             .company = "Sousa, Lda",
                             .date = QDate(1985, 5, 20),
                             .observations = "Friend of Bruno",
                             .emailAddress = "ana@home.example",
                             .emailAddressWork = "ana@work.example",
                             .webPageUrl = "http://ana.example",
                             .phoneHome = "21 000 111",
                             .phoneWork = "21 222 333",
                             .phoneMobile = "912 345 678",
                             .fax = "21 999 000",
                             .address1 = "Rua Nova 5",
                             .city = "Faro",
                             .stateProvince = "Algarve",
                             .zipCode = "8000-100",
                             .countryRegion = "Portugal"},
                     Contact{.name = "Bruno  Dias",
                             .firstName = "Bruno",
                             .familyName = "Dias",
                             .emailAddress = "bruno@example.org",
                             .pager = "96 000 000",
                             .address1 = "Rua do Porto 1",
                             .city = "Porto",
                             .zipCode = "4000-001"}});
}

// A column the user sends elsewhere goes there on every row, its label or address no longer
// deciding; the columns left as proposed keep their roles.
void TestKnownLayouts::targetsTheUserChangesWin()
{
    const QByteArray file = "Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
                            "Address 1 - City,Address 2 - City\r\n"
                            "Ana,Mobile,111,Work,222,,Porto\r\n"
                            "Bea,Home,333,Mobile,444,Faro,Lagos\r\n";
    const Imported imported = importFile(file, [](std::vector<int>& targets) {
        targets[2] = ImportTargetPosition("Pager");
        targets[6] = ImportTargetPosition("Address line 2");
    });
    QCOMPARE(imported.count, 2);
    // Phone 1 goes to pager whatever its Type says, Mobile for Ana and Home for Bea. Phone 2 still
    // follows its Type, so Ana's 222 goes to phoneWork and Bea's 444 to phoneMobile. Address 1 -
    // City keeps City, so only Bea, whose value is Faro, gets a city.
    compareContacts(imported.contacts,
                    {Contact{.name = "Ana", .phoneWork = "222", .pager = "111",
                             .address2 = "Porto"},
                     Contact{.name = "Bea", .phoneMobile = "444", .pager = "333",
                             .address2 = "Lagos", .city = "Faro"}});
}

QTEST_GUILESS_MAIN(TestKnownLayouts)
#include "tst_KnownLayouts.moc"
