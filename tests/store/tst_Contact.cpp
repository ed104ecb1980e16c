/*
 * Tests that a Contact written into the contacts table reads back unchanged, both from the live
 * table and from a separate view of its file once the tables are closed. The data rows cover a
 * contact with every field set, one with every field empty and one with a few set. Other tests
 * check that a fully set contact leaves no table field null, that writing over a saved contact
 * clears what the new value leaves empty, what a TmeuPhotosData snapshot keeps, and how
 * composedName joins its parts. Each test builds its own ContactStore, so no state passes between
 * tests.
 */
#include "ContactStore.h"

#include <QTest>

// Lets QTest::addColumn<Contact> and QFETCH carry whole Contact values through the data rows.
Q_DECLARE_METATYPE(Contact)

// A contact written into the contacts table and read back, also from its file.
class TestContact : public QObject {
    Q_OBJECT

    static Contact everyFieldSet()
    {
        // Every field gets a distinct value that is not the default, so a field that is dropped,
        // or that lands in another column, shows up as a difference in the comparison.
        Contact c;
        c.uid = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
        c.name = QStringLiteral("Ana  Lee");
        c.firstName = QStringLiteral("Ana");
        c.familyName = QStringLiteral("Lee");
        c.middleName = QStringLiteral("M.");
        c.nickname = QStringLiteral("Nan");
        c.company = QStringLiteral("Padaria Central");
        c.code = QStringLiteral("C-7");
        c.gender = QStringLiteral("F");
        c.treatment = QStringLiteral("Dr.");
        c.date = QDate(1970, 2, 21);
        c.observations = QStringLiteral("line one\nline two; \"quoted\"");
        c.emailAddress = QStringLiteral("ana@example.org");
        c.emailAddressWork = QStringLiteral("lee@example.com");
        c.webPageUrl = QStringLiteral("example.org/ana");
        c.phoneHome = QStringLiteral("21 751 606");
        c.phoneWork = QStringLiteral("21 000 001");
        c.phoneMobile = QStringLiteral("91 288 528");
        c.phoneIp = QStringLiteral("sip:ana@example.org");
        c.fax = QStringLiteral("21 000 002");
        c.pager = QStringLiteral("555");
        c.address1 = QStringLiteral("Rua Augusta, 296");
        c.address2 = QStringLiteral("2.º esq.");
        c.city = QStringLiteral("Faro");
        c.stateProvince = QStringLiteral("Algarve");
        c.zipCode = QStringLiteral("8000-100");
        c.countryRegion = QStringLiteral("Portugal");
        // The explicit length keeps the zero byte and what follows it: 2 + 7 + 1 + 5 bytes make
        // 15, while without the length QByteArray would stop at the zero.
        c.picture = QByteArray("\xFF\xD8picture\0bytes", 15);
        c.icon = QByteArray("BMicon");
        c.pictureExtension = QStringLiteral(".jpg");
        c.nameOriginal = QStringLiteral("ana.jpg");
        c.directory = QStringLiteral("N");
        c.number = 0; // a zero is not an empty field
        c.extraInt1 = -3;
        c.extraInt2 = 2147483647;
        c.modificationTime = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 15));
        return c;
    }

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<Contact>("contact");
        QTest::newRow("every field set") << everyFieldSet();
        // A default Contact must come back equal too, so an empty field must read back as empty
        // and not as some other value.
        QTest::newRow("every field empty") << Contact();
        Contact someSet;
        someSet.name = QStringLiteral("Rui");
        // A leap day, and a zero set on purpose next to fields left unset.
        someSet.date = QDate(2004, 2, 29);
        someSet.extraInt2 = 0;
        QTest::newRow("a few fields") << someSet;
    }
    void roundTrip()
    {
        QFETCH(Contact, contact);
        ContactStore store;
        // The Contact handed in has no key yet; saveContact returns the key the table gave it,
        // which the expected value takes before the comparison.
        const qint64 key = saveContact(store.photos(), NewContact(contact));
        contact.key = key;
        // readContact reads the current row, so this relies on saveContact leaving the cursor on
        // the row it saved.
        QCOMPARE(readContact(store.photos()), contact);
        // Closing first makes the file hold everything before a separate view of it is opened.
        store.tables.closeAll();
        auto stored = openTableView(store.dataFile(ContactTables::PhotosFile));
        // findKey must place the view on the saved row before readContact reads it.
        QVERIFY(stored->findKey({key}));
        QCOMPARE(readContact(*stored), contact);
    }

    // The value covers the table: a contact with every field set leaves no field empty.
    void everyStoredFieldHasItsPlace()
    {
        ContactStore store;
        Table& photos = store.photos();
        saveContact(photos, NewContact(everyFieldSet()));
        // The failure message names the field that stayed null.
        for (const FieldDef& field : photos.fields())
            QVERIFY2(!photos.isNull(field.name), qPrintable(field.name));
    }

    // Writing a contact over a saved one empties the fields it leaves empty.
    void writingEmptiesWhatTheContactLeavesEmpty()
    {
        ContactStore store;
        Table& photos = store.photos();
        const qint64 key = saveContact(photos, NewContact(everyFieldSet()));
        Contact plain;
        plain.name = QStringLiteral("Just a name");
        photos.edit();
        // The edit starts from the fully set row, so every field the plain contact leaves empty
        // has a value that must be cleared.
        writeContact(photos, plain);
        photos.post();
        plain.key = key;
        QCOMPARE(readContact(photos), plain);
    }

    // A snapshot gives back every field it keeps, and nothing of what it leaves out.
    void snapshotGivesTheContactItKeeps()
    {
        ContactStore store;
        Contact contact = everyFieldSet();
        saveContact(store.photos(), NewContact(contact));
        // The snapshot is taken of the current row, which is the one just saved.
        const Contact fromSnapshot = TmeuPhotosData(store.photos()).toContact();
        // The snapshot does not carry the key, the picture and icon, the observations, the name
        // parts, the nickname or the directory, so the expected contact has them emptied.
        contact.key = 0;
        contact.picture.clear();
        contact.icon.clear();
        contact.observations.clear();
        contact.firstName.clear();
        contact.middleName.clear();
        contact.familyName.clear();
        contact.nickname.clear();
        contact.directory.clear();
        QCOMPARE(fromSnapshot, contact);
    }

    void composedName_data()
    {
        QTest::addColumn<QStringList>("parts"); // first, middle, family
        QTest::addColumn<QString>("name");
        QTest::newRow("all three") << QStringList{"Ana", "Maria", "Sousa"} << "Ana Maria Sousa";
        QTest::newRow("each part trimmed") << QStringList{" Ana ", "\tMaria", "Sousa  "}
                                           << "Ana Maria Sousa";
        // Parts are trimmed and then joined with one space between each, so an empty middle name
        // leaves two spaces together.
        QTest::newRow("no middle name leaves two spaces") << QStringList{"Ana", "", "Sousa"}
                                                          << "Ana  Sousa";
        // The middle part " " trims to nothing and the family part is empty, so "Ana" + " " + "" +
        // " " + "" gives "Ana  ".
        QTest::newRow("first name only keeps its trailing spaces")
            << QStringList{"Ana", " ", ""} << "Ana  ";
    }

    void composedName()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, name);
        // The leading :: reaches the free function and not the slot of the same name.
        QCOMPARE(::composedName(parts[0], parts[1], parts[2]), name);
    }
};

QTEST_GUILESS_MAIN(TestContact)
#include "tst_Contact.moc"
