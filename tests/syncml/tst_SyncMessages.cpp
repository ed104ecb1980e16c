/*
 * Tests that SyncMessageBuilder writes each outgoing SyncML message in the expected element order
 * and reads the server's answers back. Each test fills a SyncSessionValues, hands it to a builder,
 * and brackets each message with BeginMessage and FinishMessage. The finished bytes are turned
 * into a path outline by messageOutline, or parsed directly, and checked line by line. Answers are
 * fed in through ReadAnswer. AnswerServerCommands then writes a Status for each server command and
 * sends item commands to a RecordingHandler. The tests also check how the builder writes back into
 * the shared values object: counters, device id, database, error and server addresses.
 */
#include "MessageOutline.h"
#include "SyncMessageBuilder.h"

#include <QtTest>

namespace {

// Records what the answer to the server's commands hands on, and answers a fixed code.
struct RecordingHandler : ServerCommandHandler {
    // One entry per item command handed on: the command's tag name, a space, then the
    // Item/Source/LocURI text, for example "Add s9".
    QStringList applied;
    // Each anchor passed to StoreServerAnchor, in call order.
    QStringList anchors;
    // Code returned for every Add or Replace; statusAnswers expects it as the Data of those
    // commands' Status.
    QString itemCode = QStringLiteral("201");
    // Records the command and returns itemCode, so the Status written for it can be checked
    // against a known value.
    QString ApplyServerItem(const QDomElement& command) override
    {
        applied << command.tagName() + QLatin1Char(' ') +
                       SyncMessageBuilder::TextAt(command, {QStringLiteral("Item"), QStringLiteral("Source"), QStringLiteral("LocURI")});
        return itemCode;
    }
    // Deletes are recorded by their Item/Target/LocURI rather than by Source, and always answered
    // with 200.
    QString ApplyServerDelete(const QDomElement& command) override
    {
        applied << QStringLiteral("Delete ") +
                       SyncMessageBuilder::TextAt(command, {QStringLiteral("Item"), QStringLiteral("Target"), QStringLiteral("LocURI")});
        return QStringLiteral("200");
    }
    // secondMessageAnswersAndSyncs expects this to receive the Next value of the server's Alert
    // anchor.
    void StoreServerAnchor(const QString& anchor) override { anchors << anchor; }
};

// Baseline values shared by every test, which each test then adjusts before or between messages.
SyncSessionValues sessionValues()
{
    SyncSessionValues values;
    // One chained assignment sets three fields to the same address, so a later check of that
    // address cannot tell which field supplied it.
    values.SessionHost = values.SessionHostUrl = values.TargetUri = QStringLiteral("http://sync.example/sync");
    values.SessionUser = QStringLiteral("ann");
    values.SessionPassword = QStringLiteral("pw");
    values.SessionDatabase = QStringLiteral("contacts");
    values.DeviceId = QStringLiteral("1234");
    // Becomes the header SessionID, which is 3 in every message of the session.
    values.SessionCounter = 3;
    // With this set, the first message carries a Cred block; secondMessageAnswersAndSyncs clears
    // it and checks that no Cred appears.
    values.SendCredentials = true;
    return values;
}

// Wraps a SyncBody fragment in a server answer whose header has MsgID 4, the target and the given
// Source, and which ends with Final. The default Source carries a session query, which
// readingAnswers shows is cut off.
QByteArray answer(const QString& body, const QString& source = QStringLiteral("http://srv/sync?session=77"))
{
    // arg(source, body) fills %1 and %2 in a single pass, so a % sequence inside the body is not
    // substituted a second time.
    return QStringLiteral("<SyncML xmlns='SYNCML:SYNCML1.1'><SyncHdr><VerDTD>1.1</VerDTD><MsgID>4</MsgID>"
                          "<Target><LocURI>VeltranoContactManager:ann</LocURI></Target>"
                          "<Source><LocURI>%1</LocURI></Source></SyncHdr><SyncBody>%2<Final/></SyncBody></SyncML>")
        .arg(source, body)
        .toUtf8();
}

// Outline lines of the header shared by every first message. Each line is an element path, then
// any namespace in brackets, then " = " and the element's text when it has some.
const QStringList FirstMessageHeader = {
    QStringLiteral("SyncML [xmlns=SYNCML:SYNCML1.1]"),
    QStringLiteral("SyncHdr"),
    QStringLiteral("SyncHdr/VerDTD = 1.1"),
    QStringLiteral("SyncHdr/VerProto = SyncML/1.1"),
    QStringLiteral("SyncHdr/SessionID = 3"),
    QStringLiteral("SyncHdr/MsgID = 1"),
    QStringLiteral("SyncHdr/Target"),
    QStringLiteral("SyncHdr/Target/LocURI = http://sync.example/sync"),
    QStringLiteral("SyncHdr/Source"),
    QStringLiteral("SyncHdr/Source/LocURI = VeltranoContactManager:ann"),
    QStringLiteral("SyncHdr/Cred"),
    QStringLiteral("SyncHdr/Cred/Meta"),
    QStringLiteral("SyncHdr/Cred/Meta/Format [xmlns=syncml:metinf] = b64"),
    QStringLiteral("SyncHdr/Cred/Meta/Type [xmlns=syncml:metinf] = syncml:auth-basic"),
    QStringLiteral("SyncHdr/Cred/Data = YW5uOnB3"),
    QStringLiteral("SyncHdr/Meta"),
    QStringLiteral("SyncHdr/Meta/MaxMsgSize [xmlns=syncml:metinf] = 20000"),
};

} // namespace

// Each private slot is a separate test. Slots with a _data companion run once per row that the
// companion adds.
class tst_SyncMessages : public QObject {
    Q_OBJECT

private slots:
    // Checks the complete outline of a session's first message: header, three body commands and
    // Final.
    void firstMessageOfASession()
    {
        SyncSessionValues values = sessionValues();
        // The builder is given the values object and, as later tests show, writes changes back
        // into it.
        SyncMessageBuilder builder(values);
        builder.BeginMessage();
        builder.AddGetDevInf();
        builder.AddPutDevInf();
        // Arguments are the Alert's Data code, the Last anchor and the Next anchor. The expected
        // outline places 5 under Last and 6 under Next.
        builder.AddAlert(QStringLiteral("200"), QStringLiteral("5"), QStringLiteral("6"));
        // FinishMessage returns the serialized bytes; the message must be finished before it is
        // checked.
        const QByteArray text = builder.FinishMessage();
        // The XML declaration must be followed directly by the root element, with nothing written
        // between them.
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SyncML"));

        // CmdIDs count 1, 2, 3 in the order the commands were added: Get, Put, Alert.
        const QStringList expected = FirstMessageHeader + QStringList{
            QStringLiteral("SyncBody"),
            QStringLiteral("SyncBody/Get"),
            QStringLiteral("SyncBody/Get/CmdID = 1"),
            QStringLiteral("SyncBody/Get/Meta"),
            QStringLiteral("SyncBody/Get/Meta/Type [xmlns=syncml:metinf] = application/vnd.syncml-devinf+xml"),
            QStringLiteral("SyncBody/Get/Item"),
            QStringLiteral("SyncBody/Get/Item/Target"),
            QStringLiteral("SyncBody/Get/Item/Target/LocURI = ./devinf11"),
            QStringLiteral("SyncBody/Put"),
            QStringLiteral("SyncBody/Put/CmdID = 2"),
            QStringLiteral("SyncBody/Put/Meta"),
            QStringLiteral("SyncBody/Put/Meta/Type [xmlns=syncml:metinf] = application/vnd.syncml-devinf+xml"),
            QStringLiteral("SyncBody/Put/Item"),
            QStringLiteral("SyncBody/Put/Item/Source"),
            QStringLiteral("SyncBody/Put/Item/Source/LocURI = ./devinf11"),
            QStringLiteral("SyncBody/Put/Item/Data"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf [xmlns=syncml:devinf]"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/VerDTD = 1.1"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DevID = 1234"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DevTyp = workstation"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/SourceRef = contacts"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/Rx-Pref"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/Rx-Pref/CTType = text/x-vcard"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/Rx-Pref/VerCT = 2.1"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/Tx-Pref"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/Tx-Pref/CTType = text/x-vcard"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/Tx-Pref/VerCT = 2.1"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/SyncCap"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/SyncCap/SyncType = 1"),
            QStringLiteral("SyncBody/Put/Item/Data/DevInf/DataStore/SyncCap/SyncType = 2"),
            QStringLiteral("SyncBody/Alert"),
            QStringLiteral("SyncBody/Alert/CmdID = 3"),
            QStringLiteral("SyncBody/Alert/Data = 200"),
            QStringLiteral("SyncBody/Alert/Item"),
            QStringLiteral("SyncBody/Alert/Item/Target"),
            QStringLiteral("SyncBody/Alert/Item/Target/LocURI = contacts"),
            QStringLiteral("SyncBody/Alert/Item/Source"),
            QStringLiteral("SyncBody/Alert/Item/Source/LocURI = contacts"),
            QStringLiteral("SyncBody/Alert/Item/Meta"),
            QStringLiteral("SyncBody/Alert/Item/Meta/Anchor [xmlns=syncml:metinf]"),
            QStringLiteral("SyncBody/Alert/Item/Meta/Anchor/Last = 5"),
            QStringLiteral("SyncBody/Alert/Item/Meta/Anchor/Next = 6"),
            QStringLiteral("SyncBody/Final"),
        };
        // Comparing whole lists also checks the order of siblings, including the two SyncType
        // entries under SyncCap.
        QCOMPARE(messageOutline(text), expected);
    }

    // A slow sync sends no Last; a device without an identifier draws one and keeps it.
    void slowAlertAndDrawnDeviceId()
    {
        // Start from the baseline so that only DeviceId differs from the first test.
        SyncSessionValues values = sessionValues();
        // The value "0" makes the builder draw a new identifier and write it back into
        // values.DeviceId.
        values.DeviceId = QStringLiteral("0");
        SyncMessageBuilder builder(values);
        builder.BeginMessage();
        builder.AddPutDevInf();
        // std::nullopt for Last leaves the Anchor holding only Next, as the outlinePart comparison
        // below requires.
        builder.AddAlert(QStringLiteral("201"), std::nullopt, QStringLiteral("1"));
        const QStringList outline = messageOutline(builder.FinishMessage());
        // The drawn identifier must have replaced "0" in the shared values and must not be empty.
        QVERIFY(values.DeviceId != QLatin1String("0") && !values.DeviceId.isEmpty());
        // The drawn identifier must read as a number below 89999999.
        QVERIFY(values.DeviceId.toLongLong() < 89999999);
        QVERIFY(outline.contains(QStringLiteral("SyncBody/Put/Item/Data/DevInf/DevID = ") + values.DeviceId));
        // outlinePart keeps only the lines under the given path, so the comparison covers the
        // Anchor alone.
        QCOMPARE(outlinePart(outline, QStringLiteral("SyncBody/Alert/Item/Meta/Anchor")),
                 (QStringList{QStringLiteral("SyncBody/Alert/Item/Meta/Anchor [xmlns=syncml:metinf]"),
                              QStringLiteral("SyncBody/Alert/Item/Meta/Anchor/Next = 1")}));
        QVERIFY(outline.contains(QStringLiteral("SyncBody/Alert/Data = 201")));
    }

    // The second message: counters go on, the header's Status comes first, the Sync follows the
    // answers; CmdIDs restart in every message.
    void secondMessageAnswersAndSyncs()
    {
        // The first message is built and finished only to advance the message counter, so the next
        // one becomes MsgID 2.
        SyncSessionValues values = sessionValues();
        SyncMessageBuilder builder(values);
        builder.BeginMessage();
        // The returned bytes are not needed here.
        builder.FinishMessage();
        // The server's Alert echoes our anchors; answering it should copy them into a Status Item
        // and hand Next to the handler.
        QVERIFY(builder.ReadAnswer(answer(QStringLiteral(
            "<Status><CmdID>1</CmdID><MsgRef>1</MsgRef><CmdRef>0</CmdRef><Cmd>SyncHdr</Cmd><Data>212</Data></Status>"
            "<Alert><CmdID>2</CmdID><Data>200</Data><Item><Target><LocURI>contacts</LocURI></Target>"
            "<Source><LocURI>./addressbook</LocURI></Source>"
            "<Meta><Anchor xmlns='syncml:metinf'><Last>5</Last><Next>6</Next></Anchor></Meta></Item></Alert>"))));
        // Unlike laterMessagesAndSessions, a SessionKey is set here, and the header Status's
        // SourceRef then names the answer's Source instead of the starting address.
        values.SessionKey = QStringLiteral("http://sync.example/sync:ann");
        values.TargetUri = QStringLiteral("http://srv/sync?session=77");
        values.SendCredentials = false;

        RecordingHandler handler;
        builder.BeginMessage();
        builder.AnswerServerCommands(handler);
        // BeginSync comes after AnswerServerCommands, so the Sync follows both Status elements and
        // takes CmdID 3.
        QDomElement sync = builder.BeginSync();
        // Arguments are the command tag, the local item id written as Item/Source/LocURI, and the
        // item data. The data here holds CR LF pairs.
        builder.AddItemCommand(sync, QStringLiteral("Add"), QStringLiteral("10"), QStringLiteral("\r\nBEGIN:VCARD\r\nEND:VCARD\r\n"));
        builder.AddItemCommand(sync, QStringLiteral("Replace"), QStringLiteral("4"), QStringLiteral("card"));
        builder.AddDeleteCommand(sync, QStringLiteral("7"));
        const QByteArray text = builder.FinishMessage();
        // In the raw bytes the data must sit in a CDATA section with its CR LF pairs intact.
        QVERIFY(text.contains("<![CDATA[\r\nBEGIN:VCARD\r\nEND:VCARD\r\n]]>"));

        const QStringList outline = messageOutline(text);
        // Joining the outline into one string checks every path and value for Cred at once.
        QVERIFY(!outline.join(QLatin1Char('\n')).contains(QLatin1String("Cred")));
        // MsgID goes on from 1 to 2 while SessionID stays 3.
        QVERIFY(outline.contains(QStringLiteral("SyncHdr/MsgID = 2")));
        QVERIFY(outline.contains(QStringLiteral("SyncHdr/SessionID = 3")));
        QVERIFY(outline.contains(QStringLiteral("SyncHdr/Target/LocURI = http://srv/sync?session=77")));
        QVERIFY(outline.contains(QStringLiteral("SyncHdr/Meta/MaxMsgSize [xmlns=syncml:metinf] = 20000")));
        // The Status for the header echoes 212, the code the server's Status for our header
        // carried. MsgRef 4 is the answer's MsgID, and CmdRef 0 stands for the header.
        const QStringList expected = {
            QStringLiteral("SyncBody"),
            QStringLiteral("SyncBody/Status"),
            QStringLiteral("SyncBody/Status/CmdID = 1"),
            QStringLiteral("SyncBody/Status/MsgRef = 4"),
            QStringLiteral("SyncBody/Status/CmdRef = 0"),
            QStringLiteral("SyncBody/Status/Cmd = SyncHdr"),
            QStringLiteral("SyncBody/Status/TargetRef = VeltranoContactManager:ann"),
            QStringLiteral("SyncBody/Status/SourceRef = http://srv/sync?session=77"),
            QStringLiteral("SyncBody/Status/Data = 212"),
            QStringLiteral("SyncBody/Status"),
            QStringLiteral("SyncBody/Status/CmdID = 2"),
            QStringLiteral("SyncBody/Status/MsgRef = 4"),
            QStringLiteral("SyncBody/Status/CmdRef = 2"),
            QStringLiteral("SyncBody/Status/Cmd = Alert"),
            QStringLiteral("SyncBody/Status/TargetRef = contacts"),
            QStringLiteral("SyncBody/Status/SourceRef = ./addressbook"),
            QStringLiteral("SyncBody/Status/Data = 200"),
            QStringLiteral("SyncBody/Status/Item"),
            QStringLiteral("SyncBody/Status/Item/Data"),
            QStringLiteral("SyncBody/Status/Item/Data/Anchor [xmlns=syncml:metinf]"),
            QStringLiteral("SyncBody/Status/Item/Data/Anchor/Last = 5"),
            QStringLiteral("SyncBody/Status/Item/Data/Anchor/Next = 6"),
            QStringLiteral("SyncBody/Sync"),
            QStringLiteral("SyncBody/Sync/CmdID = 3"),
            QStringLiteral("SyncBody/Sync/Target"),
            QStringLiteral("SyncBody/Sync/Target/LocURI = contacts"),
            QStringLiteral("SyncBody/Sync/Source"),
            QStringLiteral("SyncBody/Sync/Source/LocURI = contacts"),
            QStringLiteral("SyncBody/Sync/Add"),
            QStringLiteral("SyncBody/Sync/Add/CmdID = 4"),
            QStringLiteral("SyncBody/Sync/Add/Meta"),
            QStringLiteral("SyncBody/Sync/Add/Meta/Type [xmlns=syncml:metinf] = text/x-vcard"),
            QStringLiteral("SyncBody/Sync/Add/Item"),
            QStringLiteral("SyncBody/Sync/Add/Item/Source"),
            QStringLiteral("SyncBody/Sync/Add/Item/Source/LocURI = 10"),
            // The parser reads the line ends of the CDATA as line feeds.
            QStringLiteral("SyncBody/Sync/Add/Item/Data = \nBEGIN:VCARD\nEND:VCARD\n"),
            QStringLiteral("SyncBody/Sync/Replace"),
            QStringLiteral("SyncBody/Sync/Replace/CmdID = 5"),
            QStringLiteral("SyncBody/Sync/Replace/Meta"),
            QStringLiteral("SyncBody/Sync/Replace/Meta/Type [xmlns=syncml:metinf] = text/x-vcard"),
            QStringLiteral("SyncBody/Sync/Replace/Item"),
            QStringLiteral("SyncBody/Sync/Replace/Item/Source"),
            QStringLiteral("SyncBody/Sync/Replace/Item/Source/LocURI = 4"),
            QStringLiteral("SyncBody/Sync/Replace/Item/Data = card"),
            QStringLiteral("SyncBody/Sync/Delete"),
            QStringLiteral("SyncBody/Sync/Delete/CmdID = 6"),
            QStringLiteral("SyncBody/Sync/Delete/Item"),
            QStringLiteral("SyncBody/Sync/Delete/Item/Source"),
            QStringLiteral("SyncBody/Sync/Delete/Item/Source/LocURI = 7"),
            QStringLiteral("SyncBody/Final"),
        };
        // The header lines are checked separately above, because only some of them change from the
        // first message.
        QCOMPARE(outlinePart(outline, QStringLiteral("SyncBody")), expected);
        // Only Next of the server's Alert anchor is stored: 6, not 5.
        QCOMPARE(handler.anchors, QStringList{QStringLiteral("6")});
        // The answer held no Add, Replace or Delete, so the handler applied nothing.
        QVERIFY(handler.applied.isEmpty());
    }

    // The header's Status names the typed address until the server has accepted the login;
    // later messages of the session go on counting, and a new session starts again at 1.
    void laterMessagesAndSessions()
    {
        SyncSessionValues values = sessionValues();
        SyncMessageBuilder builder(values);
        // Three messages bring the counter to 3, so the message after the answer is MsgID 4.
        for (int i = 0; i < 3; ++i) {
            builder.BeginMessage();
            builder.FinishMessage();
        }
        // An answer with an empty body still sets the server's MsgID, so the next message opens
        // with a Status for the answer's header.
        QVERIFY(builder.ReadAnswer(answer({})));
        // Changing the target after the answer must not alter the header Status's SourceRef
        // checked below.
        values.TargetUri = QStringLiteral("http://srv/other");
        builder.BeginMessage();
        QStringList outline = messageOutline(builder.FinishMessage());
        QVERIFY(outline.contains(QStringLiteral("SyncHdr/MsgID = 4")));
        // No SessionKey was set, so SourceRef is the starting address rather than the answer's
        // Source or the new TargetUri.
        QVERIFY(outline.contains(QStringLiteral("SyncBody/Status/SourceRef = http://sync.example/sync")));
        // CmdIDs restart at 1 in each message, even though this is the fourth message.
        QVERIFY(outline.contains(QStringLiteral("SyncBody/Status/CmdID = 1")));
        // No new server item arrived: no Map.
        QVERIFY(!outline.join(QLatin1Char('\n')).contains(QLatin1String("Map")));

        // A new session: SessionCounter goes from 3 to 4, and both message counters are set back
        // to 0 so the next MsgID is 1.
        ++values.SessionCounter;
        // Both MessageCounter and MessageNumber are cleared here, before BeginMessage is called
        // again.
        values.MessageCounter = values.MessageNumber = 0;
        builder.BeginMessage();
        outline = messageOutline(builder.FinishMessage());
        QVERIFY(outline.contains(QStringLiteral("SyncHdr/MsgID = 1")));
        QVERIFY(outline.contains(QStringLiteral("SyncHdr/SessionID = 4")));
        // With the counters reset, the first message of the new session carries no Status for the
        // earlier answer's header.
        QVERIFY(outlinePart(outline, QStringLiteral("SyncBody/Status")).isEmpty());
    }

    // Checks that pending server-to-local id pairs become one Map command, and that they are sent
    // only once.
    void mapOfNewServerItems()
    {
        SyncSessionValues values = sessionValues();
        SyncMessageBuilder builder(values);
        builder.BeginMessage();
        // In each pair the first value becomes MapItem/Target/LocURI and the second
        // MapItem/Source/LocURI; s1 is mapped to 20.
        builder.PendingMapItems = {{QStringLiteral("s1"), QStringLiteral("20")}, {QStringLiteral("s2"), QStringLiteral("21")}};
        // AddMap returns the number of MapItems it wrote: 2 for two pairs.
        QCOMPARE(builder.AddMap(), 2);
        QCOMPARE(outlinePart(messageOutline(builder.FinishMessage()), QStringLiteral("SyncBody/Map")),
                 (QStringList{
                     QStringLiteral("SyncBody/Map"), QStringLiteral("SyncBody/Map/CmdID = 1"),
                     QStringLiteral("SyncBody/Map/Target"), QStringLiteral("SyncBody/Map/Target/LocURI = contacts"),
                     QStringLiteral("SyncBody/Map/Source"), QStringLiteral("SyncBody/Map/Source/LocURI = contacts"),
                     QStringLiteral("SyncBody/Map/MapItem"), QStringLiteral("SyncBody/Map/MapItem/Target"),
                     QStringLiteral("SyncBody/Map/MapItem/Target/LocURI = s1"), QStringLiteral("SyncBody/Map/MapItem/Source"),
                     QStringLiteral("SyncBody/Map/MapItem/Source/LocURI = 20"), QStringLiteral("SyncBody/Map/MapItem"),
                     QStringLiteral("SyncBody/Map/MapItem/Target"), QStringLiteral("SyncBody/Map/MapItem/Target/LocURI = s2"),
                     QStringLiteral("SyncBody/Map/MapItem/Source"), QStringLiteral("SyncBody/Map/MapItem/Source/LocURI = 21")}));
        // After the Map has been written, a new message finds no pending pairs, so AddMap writes
        // nothing and returns 0.
        builder.BeginMessage();
        QCOMPARE(builder.AddMap(), 0);
    }

    // Each command of the server gets one Status with what it named; the items go to the
    // exchange of contacts, whose code the Status carries.
    void statusAnswers_data()
    {
        // The rows give the server's commands, the Status lines expected after the header's
        // Status, the handler entries and the resulting SessionDatabase.
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QStringList>("statuses"); // "Cmd CmdRef Target Source Data"
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QString>("database");
        // A Get of the device information gets a 200 Status with TargetRef only, and the handler
        // is not called.
        QTest::newRow("devinf get, no results")
            << "<Get><CmdID>3</CmdID><Item><Target><LocURI>./devinf11</LocURI></Target></Item></Get>"
            << QStringList{"Get 3 ./devinf11 - 200"} << QStringList{} << "contacts";
        QTest::newRow("put and results")
            << "<Put><CmdID>2</CmdID><Item><Source><LocURI>./devinf11</LocURI></Source></Item></Put>"
               "<Results><CmdID>4</CmdID></Results>"
            << QStringList{"Put 2 - ./devinf11 200", "Results 4 - - 200"} << QStringList{} << "contacts";
        // An empty Sync's Target LocURI replaces SessionDatabase, here changing contacts into
        // book.
        QTest::newRow("empty sync takes the server's database")
            << "<Sync><CmdID>5</CmdID><Target><LocURI>book</LocURI></Target></Sync>"
            << QStringList{"Sync 5 - - 200"} << QStringList{} << "book";
        // Each item inside the Sync gets its own Status after the Sync's Status. The Atomic is
        // expected to get none, and Delete takes its TargetRef from Item/Target.
        QTest::newRow("sync items after the sync's status")
            << "<Sync><CmdID>5</CmdID><Target><LocURI>contacts</LocURI></Target>"
               "<Add><CmdID>6</CmdID><Item><Source><LocURI>s9</LocURI></Source><Data>x</Data></Item></Add>"
               "<Atomic><CmdID>7</CmdID></Atomic>"
               "<Replace><CmdID>8</CmdID><Item><Target><LocURI>12</LocURI></Target><Source><LocURI>s3</LocURI></Source></Item></Replace>"
               "<Delete><CmdID>9</CmdID><Item><Target><LocURI>13</LocURI></Target></Item></Delete></Sync>"
            << QStringList{"Sync 5 - - 200", "Add 6 - s9 201", "Replace 8 12 s3 201", "Delete 9 13 - 200"}
            << QStringList{"Add s9", "Replace s3", "Delete 13"} << "contacts";
        // A server Status is not answered with another Status, so nothing follows the header's
        // Status.
        QTest::newRow("statuses and final get no answer")
            << "<Status><CmdID>1</CmdID><Cmd>Alert</Cmd><Data>200</Data></Status>"
            << QStringList{} << QStringList{} << "contacts";
    }

    // Each row sends one message, reads the row's answer, answers it, and compares what was
    // written.
    void statusAnswers()
    {
        QFETCH(QString, commands);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, applied);
        QFETCH(QString, database);
        SyncSessionValues values = sessionValues();
        // Set beforehand so the last comparison can show that answering a Sync clears it.
        values.NothingMore = true;
        SyncMessageBuilder builder(values);
        builder.BeginMessage();
        // This first message makes the answer's Status refer to a message the builder has sent.
        builder.FinishMessage();
        // ReadAnswer must succeed before AnswerServerCommands can use the parsed answer.
        QVERIFY(builder.ReadAnswer(answer(commands)));
        RecordingHandler handler;
        builder.BeginMessage();
        builder.AnswerServerCommands(handler);
        QDomDocument message;
        QVERIFY(message.setContent(builder.FinishMessage()));
        QStringList written;
        // The finished message is parsed directly rather than outlined, so each Status can be read
        // field by field.
        const QDomElement body = message.documentElement().firstChildElement(QStringLiteral("SyncBody"));
        // The loop starts at the second Status, skipping the one that answers the header, which
        // every row shares.
        for (QDomElement status = body.firstChildElement(QStringLiteral("Status")).nextSiblingElement(QStringLiteral("Status"));
             !status.isNull(); status = status.nextSiblingElement(QStringLiteral("Status"))) {
            QStringList fields;
            for (const char* name : {"Cmd", "CmdRef", "TargetRef", "SourceRef", "Data"}) {
                const QDomElement field = status.firstChildElement(QLatin1String(name));
                // A missing field is written as "-", so a row such as "Results 4 - - 200" shows
                // that TargetRef and SourceRef are absent.
                fields << (field.isNull() ? QStringLiteral("-") : field.text());
            }
            // Every Status must refer to the answer's MsgID 4.
            QCOMPARE(status.firstChildElement(QStringLiteral("MsgRef")).text(), QStringLiteral("4"));
            written << fields.join(QLatin1Char(' '));
        }
        QCOMPARE(written, statuses);
        QCOMPARE(handler.applied, applied);
        // Only the empty Sync row changes SessionDatabase, to book; every other row expects
        // contacts unchanged.
        QCOMPARE(values.SessionDatabase, database);
        // NothingMore stays true only when the commands hold no Sync.
        QCOMPARE(values.NothingMore, !commands.contains(QLatin1String("<Sync>")));
    }

    // A server Status refusing our header with 500 must set SessionError once the commands are
    // answered.
    void headerRefusalIsAProtocolError()
    {
        SyncSessionValues values = sessionValues();
        SyncMessageBuilder builder(values);
        // ReadAnswer still succeeds, because the answer is well-formed; the refusal shows only in
        // AnswerServerCommands.
        QVERIFY(builder.ReadAnswer(answer(QStringLiteral(
            "<Status><CmdID>1</CmdID><Cmd>SyncHdr</Cmd><Data>500</Data></Status>"))));
        RecordingHandler handler;
        builder.BeginMessage();
        builder.AnswerServerCommands(handler);
        // The error text is compared exactly, so a change to its wording fails this test.
        QCOMPARE(values.SessionError, QStringLiteral("SyncML protocol error"));
    }

    // Each row maps the answer's Source to the expected ServerUri.
    void readingAnswers_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("serverUri");
        // A query naming session is cut off at the question mark.
        QTest::newRow("session cut off") << "http://srv/sync?session=77" << "http://srv/sync";
        QTest::newRow("session id cut off") << "http://srv/sync?sessionid=ab12" << "http://srv/sync";
        // Any other query is kept whole, so ServerUri equals the Source unchanged.
        QTest::newRow("whole without a session") << "http://srv/sync?id=3" << "http://srv/sync?id=3";
    }

    // Checks the header fields that ReadAnswer copies into the values, and how AnswerText reads
    // paths below the document element.
    void readingAnswers()
    {
        QFETCH(QString, source);
        QFETCH(QString, serverUri);
        SyncSessionValues values = sessionValues();
        SyncMessageBuilder builder(values);
        // The Data holds spaces, a line feed and a tab around 201; AnswerText is expected to
        // return it trimmed.
        QVERIFY(builder.ReadAnswer(answer(QStringLiteral("<Alert><CmdID>1</CmdID><Data> \n 201\t</Data></Alert>"), source)));
        QCOMPARE(values.ServerUri, serverUri);
        QCOMPARE(values.ServerMsgId, QStringLiteral("4"));
        QCOMPARE(values.ServerTargetUri, QStringLiteral("VeltranoContactManager:ann"));
        // The path starts below SyncML, so SyncBody is its first step.
        QCOMPARE(builder.AnswerText({QStringLiteral("SyncBody"), QStringLiteral("Alert"), QStringLiteral("Data")}), QStringLiteral("201"));
        // A missing element, and one holding elements, read as empty.
        QCOMPARE(builder.AnswerText({QStringLiteral("SyncBody"), QStringLiteral("Nothing"), QStringLiteral("Data")}), QString());
        // Alert holds child elements, so reading it directly gives an empty string rather than
        // their joined text.
        QCOMPARE(builder.AnswerText({QStringLiteral("SyncBody"), QStringLiteral("Alert")}), QString());
    }

    // An answer that is not well-formed keeps nothing: the last good answer stays.
    void malformedAnswers_data()
    {
        // Each row is an answer that must be refused.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("cut short") << QByteArray("<SyncML><SyncHdr><MsgID>9</MsgID>");
        QTest::newRow("not xml") << QByteArray("<html><body>Processing Failed</html>");
        QTest::newRow("empty") << QByteArray();
        // Nested entity declarations inside a document that is also not closed; this row must fail
        // like the others.
        QTest::newRow("entity bomb")
            << QByteArray("<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;&x;&x;\">]><SyncML><SyncHdr><MsgID>&y;</MsgID></SyncHdr></SyncML");
    }

    // A good answer is read first so there is a known value for the refused answer to leave
    // untouched.
    void malformedAnswers()
    {
        QFETCH(QByteArray, text);
        SyncSessionValues values = sessionValues();
        SyncMessageBuilder builder(values);
        // The good answer sets ServerMsgId to 4.
        QVERIFY(builder.ReadAnswer(answer({})));
        QString why;
        // The second argument receives the reason for the failure, which must not be empty.
        QVERIFY(!builder.ReadAnswer(text, &why));
        QVERIFY(!why.isEmpty());
        // ServerMsgId is still 4, so the failed read changed nothing in the values.
        QCOMPARE(values.ServerMsgId, QStringLiteral("4"));
    }
};

// Runs the tests with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_SyncMessages)
#include "tst_SyncMessages.moc"
