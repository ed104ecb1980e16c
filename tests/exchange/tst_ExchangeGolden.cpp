/*
 * Golden-file tests for import and export. importChosen reads contacts.csv from EXCHANGE_DATA_DIR
 * and imports it with a fixed list of targets. describe() writes each stored contact as labelled
 * lines, which are compared with contacts.stored.txt, and the CSV export is compared byte for byte
 * with contacts.exported.csv. The second test imports that exported file again, this time with the
 * targets ImportMapping proposes for its header, and expects contacts equal to those of the first
 * import, so the export and the proposal for its own header must stay in step.
 */
#include "Contact.h"
#include "ContactImport.h"
#include "ContactWorld.h"
#include "CsvExport.h"
#include "DelimitedText.h"
#include "ImportMapping.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"

#include <QLocale>
#include <QTest>

// A text file imported with the columns proposed for it, then exported to CSV: the contacts
// stored and the file written are held against files kept beside the tests. A change to
// either format shows here as a difference from those files.
namespace {

QString dataPath(const char* name)
{
    // EXCHANGE_DATA_DIR must expand to a string literal, since it is joined to "/" by
    // adjacent-literal concatenation.
    return QStringLiteral(EXCHANGE_DATA_DIR "/") + QLatin1String(name);
}

// The contact's fields that are not empty, one "field: value" per line.
QString describe(const Contact& c)
{
    // The name line is always written, even when empty; the other fields follow in this array's
    // order and only when not empty, so reordering the array changes what the golden file must
    // hold.
    QStringList lines{QStringLiteral("name: ") + c.name};
    const std::pair<const char*, QString> texts[] = {{"phone home", c.phoneHome},
                                                     {"phone mobile", c.phoneMobile},
                                                     {"e-mail", c.emailAddress},
                                                     {"work e-mail", c.emailAddressWork},
                                                     {"company", c.company},
                                                     {"city", c.city},
                                                     {"country or region", c.countryRegion},
                                                     {"zip code", c.zipCode},
                                                     {"observations", c.observations},
                                                     {"origin", c.nameOriginal}};
    for (const auto& [label, value] : texts)
        if (!value.isEmpty())
            lines << QLatin1String(label) + QStringLiteral(": ") + value;
    // Qt::ISODate writes the date as yyyy-MM-dd, so this line, unlike the export, does not depend
    // on the locale set in initTestCase.
    if (c.date)
        lines << QStringLiteral("date: ") + c.date->toString(Qt::ISODate);
    return lines.join(u'\n');
}

// Imports contacts.csv into "friends" with the targets a user picks for its columns.
int importChosen(ContactWorld& world, ScriptedPrompter& prompter)
{
    QString error;
    const auto source = ReadDelimitedText(dataPath("contacts.csv"), error);
    if (!source) {
        qWarning() << error;
        // -2 is never a valid count, so the caller's comparison with 4 fails after this warning.
        return -2;
    }
    std::vector<int> targets;
    // One label per column of contacts.csv, in column order; "none" leaves the last column
    // unimported.
    for (const char* label :
         {"Name", "Date", "Phone (home)", "Phone (mobile)", "Email address (personal)",
          "Email address (work)", "Company", "City", "Country or region", "Zip code", "none"})
        targets.push_back(ImportTargetPosition(label));
    ContactImport import(world.tables, prompter);
    import.RebuildIndexes = [&world] { world.lifecycle.RebuildIndexes(); };
    return import.importRows(*source, targets, QStringLiteral("friends"));
}

} // namespace

class TestExchangeGolden : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void textImportThenCsvExport()
    {
        ContactWorld world;
        ScriptedPrompter prompter;
        // Four contacts are expected from contacts.csv; the ScriptedPrompter receives any message
        // the import shows.
        QCOMPARE(importChosen(world, prompter), 4);

        QStringList stored;
        for (const Contact& contact : world.contactsAsGiven())
            stored << describe(contact);
        // Contacts are separated by a blank line and the text ends with a newline, matching the
        // layout of contacts.stored.txt.
        QCOMPARE(stored.join(QStringLiteral("\n\n")) + u'\n',
                 QString::fromUtf8(readFile(dataPath("contacts.stored.txt"))));

        const QString exported = world.home.filePath(QStringLiteral("out.csv"));
        const CsvExportResult result = ExportToCsv(world.memberships(), world.snapshots, exported);
        QCOMPARE(result.error, QString());
        QCOMPARE(result.rows, 4);
        QCOMPARE(readFile(exported), readFile(dataPath("contacts.exported.csv")));
    }

    // The export read back with the columns as proposed gives the contacts it was written
    // from, field for field.
    void csvExportImportsAsItsContacts()
    {
        ContactWorld original;
        ScriptedPrompter prompter;
        QCOMPARE(importChosen(original, prompter), 4);

        ContactWorld reread;
        QString error;
        const auto source = ReadDelimitedText(dataPath("contacts.exported.csv"), error);
        QVERIFY2(source, qPrintable(error));
        ImportMapping mapping;
        // Unlike importChosen, no targets are picked by hand here; they are the ones proposed for
        // the export's own header.
        mapping.propose(source->columns);
        const std::vector<int> targets = mapping.targets();
        ContactImport import(reread.tables, prompter);
        import.RebuildIndexes = [&reread] { reread.lifecycle.RebuildIndexes(); };
        QCOMPARE(import.importRows(*source, targets, QStringLiteral("friends")), 4);

        const QList<Contact> expected = original.contactsAsGiven();
        const QList<Contact> got = reread.contactsAsGiven();
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            // The descriptions are compared first so a failure shows the differing fields; == then
            // also covers the fields describe() leaves out, with the name as the message.
            QCOMPARE(describe(got[i]), describe(expected[i]));
            QVERIFY2(got[i] == expected[i], qPrintable(expected[i].name));
        }
    }
};

QTEST_GUILESS_MAIN(TestExchangeGolden)
#include "tst_ExchangeGolden.moc"
