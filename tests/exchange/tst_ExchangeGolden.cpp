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
    return QStringLiteral(EXCHANGE_DATA_DIR "/") + QLatin1String(name);
}

// The contact's fields that are not empty, one "field: value" per line.
QString describe(const Contact& c)
{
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
    if (c.date)
        lines << QStringLiteral("date: ") + c.date->toString(Qt::ISODate);
    return lines.join(u'\n');
}

} // namespace

class TestExchangeGolden : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void textImportThenCsvExport()
    {
        ContactWorld world;
        QString error;
        const auto source = ReadDelimitedText(dataPath("contacts.csv"), error);
        QVERIFY2(source, qPrintable(error));
        // The targets the user picks for the file's columns, in their order.
        std::vector<int> targets;
        for (const char* label :
             {"Name", "Date", "Phone (home)", "Phone (mobile)", "Email address (personal)",
              "Email address (work)", "Company", "City", "Country or region", "Zip code", "none"})
            targets.push_back(ImportTargetPosition(label));
        ScriptedPrompter prompter;
        ContactImport import(world.tables, prompter);
        import.RebuildIndexes = [&world] { world.lifecycle.RebuildIndexes();
    };
    QCOMPARE(import.importRows(*source, targets, QStringLiteral("friends")), 4);

    QStringList stored;
    Table& photos = world.photos();
    for (photos.first(); !photos.eof(); photos.next())
        stored << describe(readContact(photos));
    QCOMPARE(stored.join(QStringLiteral("\n\n")) + u'\n',
             QString::fromUtf8(readFile(dataPath("contacts.stored.txt"))));

    const QString exported = world.home.filePath(QStringLiteral("out.csv"));
    QCOMPARE(ExportToCsv(world.memberships(), world.snapshots, exported).error, QString());
    QCOMPARE(readFile(exported), readFile(dataPath("contacts.exported.csv")));
}
}
;

QTEST_GUILESS_MAIN(TestExchangeGolden)
#include "tst_ExchangeGolden.moc"
