/*
 * Tests writeSettingsFile and readSettingsFile on the line-per-field settings file. It covers a
 * full round trip, the exact layout written, the text form of day numbers, and files that are
 * damaged, cut short, oversized or missing. everyLineChanged gives every field a value other than
 * its default. readUpTo builds what a read that stops early yields, so each damaged row only has
 * to state where reading ends.
 */
#include "ProgramHome.h"
#include "SettingsFile.h"

#include <QFile>
#include <QTest>

// Lets VeltranoSettings serve as a column type in the damagedFiles table.
Q_DECLARE_METATYPE(VeltranoSettings)

namespace {

VeltranoSettings everyLineChanged()
{
    VeltranoSettings s;
    s.languageName = QStringLiteral("Portuguese");
    s.browsingPage = 4;
    s.mainPage = 3;
    s.intranetPort = QStringLiteral("8080");
    s.intranetServerOn = true;
    // Apostrophes and codes 28 and 29 check that the scrambled password survives being written as
    // a line.
    s.intranetPassword = QStringLiteral("it's \x1c\x1d sécret");
    s.windowColor = 0xF0CAA6;
    s.serviceUserName = QStringLiteral("joão");
    s.backupDirectory = QStringLiteral("/media/usb/saves/");
    s.automaticBackupChoice = 3;
    s.contactsAddedThreshold = QStringLiteral("25");
    s.daysPassedThreshold = QStringLiteral("7");
    s.saveCounter = 42;
    s.lastBackup = 45366.4375;
    s.lastHarvestedMessage = QStringLiteral("<abc@example.org>");
    s.syncServer = QStringLiteral("https://sync.example.org/sync");
    s.syncUser = QStringLiteral("phone");
    // The layout test checks that this value is not written as typed.
    s.syncPassword = QStringLiteral("pa;ss");
    s.syncDatabase = QStringLiteral("./contacts");
    s.deviceId = QStringLiteral("IMEI:35");
    s.itemCounter = 17;
    return s;
}

// Joins the texts into file content, each line ending with CR LF.
QByteArray lines(std::initializer_list<const char*> texts)
{
    QByteArray bytes;
    for (const char* text : texts)
        bytes += QByteArray(text) + "\r\n";
    return bytes;
}

// What reading yields when the file ends, or stops, before line `firstUnread` (1-based).
VeltranoSettings readUpTo(int firstUnread, const VeltranoSettings& file)
{
    VeltranoSettings expected;
    VeltranoSettings late; // lines 2 to 8 not read count as 0 or empty
    late.browsingPage = 0;
    late.mainPage = 0;
    late.intranetPort.clear();
    late.intranetServerOn = false;
    late.intranetPassword.clear();
    late.windowColor = 0;
    late.serviceUserName.clear();
    expected = late;
    if (firstUnread > 1)
        expected.languageName = file.languageName;
    if (firstUnread > 2)
        expected.browsingPage = file.browsingPage;
    if (firstUnread > 3)
        expected.mainPage = file.mainPage;
    if (firstUnread > 4)
        expected.intranetPort = file.intranetPort;
    if (firstUnread > 5)
        expected.intranetServerOn = file.intranetServerOn;
    if (firstUnread > 6)
        expected.intranetPassword = file.intranetPassword;
    if (firstUnread > 7)
        expected.windowColor = file.windowColor;
    if (firstUnread > 8)
        expected.serviceUserName = file.serviceUserName;
    if (firstUnread > 9)
        expected.backupDirectory = file.backupDirectory;
    if (firstUnread > 10)
        expected.automaticBackupChoice = file.automaticBackupChoice;
    if (firstUnread > 11)
        expected.contactsAddedThreshold = file.contactsAddedThreshold;
    if (firstUnread > 12)
        expected.daysPassedThreshold = file.daysPassedThreshold;
    if (firstUnread > 13)
        expected.saveCounter = file.saveCounter;
    if (firstUnread > 14)
        expected.lastBackup = file.lastBackup;
    if (firstUnread > 15)
        expected.lastHarvestedMessage = file.lastHarvestedMessage;
    if (firstUnread > 16)
        expected.syncServer = file.syncServer;
    if (firstUnread > 17)
        expected.syncUser = file.syncUser;
    if (firstUnread > 18)
        expected.syncPassword = file.syncPassword;
    if (firstUnread > 19)
        expected.syncDatabase = file.syncDatabase;
    if (firstUnread > 20)
        expected.deviceId = file.deviceId;
    return expected;
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void everyLineRoundTrips();
    void writesTheLineLayout();
    void dayNumberText_data();
    void dayNumberText();
    void damagedFiles_data();
    void damagedFiles();
    void missingFileKeepsEverything();
    void lineEndsInsideValuesKeepTheLayout();
    void syncPasswordOfEarlierFilesIsReadAsTyped();
};

void TestSettingsFile::everyLineRoundTrips()
{
    ProgramHome home;
    const QString path = home.filePath(QStringLiteral("VeltranoContact.ini"));
    const VeltranoSettings written = everyLineChanged();
    QVERIFY(writeSettingsFile(path, written));
    const auto read = readSettingsFile(path, VeltranoSettings());
    QVERIFY(read);
    QCOMPARE(*read, written);
}

void TestSettingsFile::writesTheLineLayout()
{
    ProgramHome home;
    const QString path = home.filePath(QStringLiteral("VeltranoContact.ini"));
    QVERIFY(writeSettingsFile(path, everyLineChanged()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The last line, itemCounter, also ends with CR LF.
    QVERIFY(bytes.endsWith("17\r\n"));
    // Dropping the final CR LF and splitting on LF leaves one entry per field, LineCount of them,
    // each but the last still ending in CR.
    const QList<QByteArray> fileLines = bytes.chopped(2).split('\n');
    QCOMPARE(fileLines.size(), VeltranoSettings::LineCount);
    for (const QByteArray& line : fileLines)
        QVERIFY(line.endsWith('\r') || line == fileLines.last());
    QCOMPARE(fileLines[0], QByteArray("Portuguese\r"));
    // A true flag is written as TRUE.
    QCOMPARE(fileLines[4], QByteArray("TRUE\r"));
    QCOMPARE(fileLines[6], QByteArray("15780518\r"));
    QCOMPARE(fileLines[13], QByteArray(" 4.53664375000000E+0004\r"));
    QVERIFY(!fileLines[5].contains("secret") && !fileLines[5].contains('\''));
    QVERIFY(!fileLines[17].contains("pa;ss")); // neither password is kept as typed
    // The file must not be readable by group or others.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
}

void TestSettingsFile::syncPasswordOfEarlierFilesIsReadAsTyped()
{
    ProgramHome home;
    const QString path = home.filePath(QStringLiteral("VeltranoContact.ini"));
    QVERIFY(writeSettingsFile(path, everyLineChanged()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> fileLines = file.readAll().split('\n');
    file.close();
    fileLines[17] = "plain'pass\r";
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(fileLines.join('\n'));
    file.close();
    const auto read = readSettingsFile(path, VeltranoSettings());
    QVERIFY(read);
    QCOMPARE(read->syncPassword, QStringLiteral("plain'pass"));
    QCOMPARE(read->syncDatabase, everyLineChanged().syncDatabase);
}

void TestSettingsFile::dayNumberText_data()
{
    QTest::addColumn<double>("dayNumber");
    QTest::addColumn<QString>("text");
    // A space takes the sign's place for values of zero or more, followed by a 15-digit mantissa
    // and a signed four-digit exponent.
    QTest::newRow("zero") << 0.0 << " 0.00000000000000E+0000";
    QTest::newRow("date and time") << 45366.4375 << " 4.53664375000000E+0004";
    QTest::newRow("negative") << -1.25 << "-1.25000000000000E+0000";
    QTest::newRow("small") << 0.00001 << " 1.00000000000000E-0005";
}

void TestSettingsFile::dayNumberText()
{
    QFETCH(double, dayNumber);
    QFETCH(QString, text);
    QCOMPARE(::dayNumberText(dayNumber), text);
    // Every form is 23 characters long and parses back to the same number once trimmed.
    QCOMPARE(text.size(), 23);
    QCOMPARE(text.trimmed().toDouble(), dayNumber);
}

void TestSettingsFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<VeltranoSettings>("expected");

    const VeltranoSettings file = everyLineChanged();
    const QByteArray full = lines({"Portuguese",
                                   "4",
                                   "3",
                                   "8080",
                                   "TRUE",
                                   "",
                                   "15780518",
                                   "joão",
                                   "/media/usb/saves/",
                                   "3",
                                   "25",
                                   "7",
                                   "42",
                                   " 4.53664375000000E+0004",
                                   "<abc@example.org>",
                                   "https://sync.example.org/sync",
                                   "phone",
                                   "pa;ss",
                                   "./contacts",
                                   "IMEI:35",
                                   "17"});
    VeltranoSettings noPassword = file;
    noPassword.intranetPassword.clear();
    const QList<QByteArray> fullLines = full.split('\n');
    const auto firstLines = [&](int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += fullLines[i] + '\n';
        return bytes;
    };

    QTest::newRow("empty file") << QByteArray() << readUpTo(1, noPassword);
    QTest::newRow("only line 1") << firstLines(1) << readUpTo(2, noPassword);
    QTest::newRow("15 lines") << firstLines(15) << readUpTo(16, noPassword);
    QTest::newRow("19 lines") << firstLines(19) << readUpTo(20, noPassword);

    QByteArray garbage = full;
    garbage.replace("\r\n3\r\n8080", "\r\nthree\r\n8080");
    QTest::newRow("garbage in line 3") << garbage << readUpTo(3, noPassword);
    garbage = full;
    garbage.replace("\r\n42\r\n", "\r\n4x2\r\n");
    QTest::newRow("garbage in line 13") << garbage << readUpTo(13, noPassword);
    garbage = full;
    garbage.replace(" 4.53664375000000E+0004", "15/03/2024");
    QTest::newRow("garbage in line 14") << garbage << readUpTo(14, noPassword);

    QByteArray lowerCase = full;
    lowerCase.replace("TRUE", "true");
    VeltranoSettings serverOff = noPassword;
    serverOff.intranetServerOn = false;
    // Only the exact text TRUE sets the flag; lower case reads as false, and the lines after it
    // still count.
    QTest::newRow("line 5 in lower case") << lowerCase << serverOff;

    QByteArray binary = full;
    binary.replace("joão", QByteArray("jo\x00\xff\xe3o", 6));
    VeltranoSettings binaryName = noPassword;
    binaryName.serviceUserName =
        QStringLiteral("jo") + QChar(0) + QChar(0xFF) + QChar(0xE3) + QStringLiteral("o");
    // While the UTF-8 line joão reads as its text, these bytes come back one character per byte,
    // the NUL included.
    QTest::newRow("binary bytes in a text line") << binary << binaryName;

    QByteArray longLine = full;
    const QByteArray huge(200000, 'x');
    longLine.replace("<abc@example.org>", huge);
    VeltranoSettings longMessage = noPassword;
    longMessage.lastHarvestedMessage = QString::fromLatin1(huge);
    // A 200000-character line is kept whole and does not disturb the lines after it.
    QTest::newRow("very long line") << longLine << longMessage;

    QTest::newRow("larger than any settings file")
        << QByteArray(2 << 20, '7') << readUpTo(1, noPassword);

    QByteArray lineFeedsOnly = full;
    lineFeedsOnly.replace("\r\n", "\n");
    // Lines ending in LF alone read the same as lines ending in CR LF.
    QTest::newRow("LF line ends") << lineFeedsOnly << noPassword;
}

void TestSettingsFile::damagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(VeltranoSettings, expected);
    ProgramHome home;
    const QString path = home.filePath(QStringLiteral("VeltranoContact.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // The starting settings are defaults, so the fields the file does not supply come out as
    // readUpTo predicts.
    const auto read = readSettingsFile(path, VeltranoSettings());
    QVERIFY(read);
    QCOMPARE(*read, expected);
}

void TestSettingsFile::missingFileKeepsEverything()
{
    ProgramHome home;
    VeltranoSettings current;
    current.backupDirectory = QStringLiteral("/somewhere/backup/");
    // With no file the read gives an empty result rather than settings.
    QVERIFY(!readSettingsFile(home.filePath(QStringLiteral("VeltranoContact.ini")), current));
}

void TestSettingsFile::lineEndsInsideValuesKeepTheLayout()
{
    ProgramHome home;
    const QString path = home.filePath(QStringLiteral("VeltranoContact.ini"));
    VeltranoSettings written = everyLineChanged();
    // A line break inside a value would split the field across two lines of the file.
    written.serviceUserName = QStringLiteral("two\r\nlines");
    QVERIFY(writeSettingsFile(path, written));
    const auto read = readSettingsFile(path, VeltranoSettings());
    QVERIFY(read);
    // CR and LF are each written as a space, so the value holds two spaces and the 21-line layout
    // holds, as the later itemCounter and lastBackup show.
    QCOMPARE(read->serviceUserName, QStringLiteral("two  lines"));
    QCOMPARE(read->itemCounter, written.itemCounter);
    QCOMPARE(read->lastBackup, written.lastBackup);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_SettingsFile.moc"
