// Messages delivered over SMTP to the aiosmtpd server, found through dnsmasq; what arrives.
#include "MailAddress.h"
#include "MailDelivery.h"
#include "MailHeaders.h"
#include "MailServers.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The header's value as it arrived, continuation lines joined.
QByteArray header(const QByteArray& content, const QByteArray& name)
{
    // Only the head is searched, up to the first blank line, so a header-like line in the body or
    // an attachment is never taken for a header.
    const QByteArray head = content.left(content.indexOf("\r\n\r\n"));
    QByteArray value;
    bool inside = false;
    // Splitting on the line feed and dropping a trailing carriage return reads lines ending in
    // either CRLF or a lone LF.
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray clean = line.endsWith('\r') ? line.chopped(1) : line;
        // Once the named header is found, each following line that starts with a blank or tab is
        // appended with its leading blank kept. The first other line ends the search, so only the
        // first header of that name counts.
        if (inside && (clean.startsWith(' ') || clean.startsWith('\t')))
            value += clean;
        else if (inside)
            break;
        else if (clean.toLower().startsWith(name.toLower() + ':')) {
            // For "Subject: =?UTF-8?B?Rm90b3M=?=" this skips the 8 characters of "Subject:" and
            // trims the blank, giving "=?UTF-8?B?Rm90b3M=?=".
            value = clean.mid(name.size() + 1).trimmed();
            inside = true;
        }
    }
    // An absent header gives an empty value, which the Bcc check relies on.
    return value;
}

// The text of RFC 2047 encoded words, the rest as it stands.
QString decoded(const QByteArray& value)
{
    // Only the upper-case UTF-8 B form is recognised. Whitespace after a word is swallowed only
    // when another encoded word follows it, so the blank between two adjacent words disappears
    // while a blank before plain text stays.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?=(\\s+(?==\\?))?"));
    // Latin-1 turns each byte into one character, so capture offsets line up with the bytes of the
    // header.
    QString text = QString::fromLatin1(value);
    QString result;
    qsizetype from = 0;
    for (const auto& match : word.globalMatch(text)) {
        // Text between encoded words is copied unchanged.
        result += text.mid(from, match.capturedStart() - from);
        result += QString::fromUtf8(QByteArray::fromBase64(match.captured(1).toLatin1()));
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

} // namespace

class TestMailDelivery : public QObject {
    Q_OBJECT

private slots:
    // Starts the name server once for every test and writes the two attachment files that
    // message() refers to.
    void initTestCase();

    void encodedHeaderText_data();
    void encodedHeaderText();
    void plainAddresses_data();
    void plainAddresses();

    void deliversToTheExchangerThatAnswers();
    void fallsBackToTheDomainsAddress();
    void everyCandidateFailing();
    void refusedRecipientLeavesTheOthers();
    void connectionDroppedMidMessage();
    void unreadableAttachmentSendsNothing();
    void cancelledBeforeStarting();

private:
    DeliveryOutcome deliver(const QString& address, const OutgoingMessage& message,
                            quint16 port);
    OutgoingMessage message() const;

    // Shared by all tests; its port is handed to every route through deliver().
    TestNameServer m_names;
    QTemporaryDir m_files;
    QString m_photo;
    QString m_note;
};

void TestMailDelivery::initTestCase()
{
    const QString failure = m_names.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_photo = m_files.filePath(QStringLiteral("Photo.JPG"));
    m_note = m_files.filePath(QStringLiteral("plan.png"));
    // The photo is 3000 bytes of 'j', and the note gets eight bytes with its size given
    // explicitly.
    for (const auto& [path, bytes] : {std::pair{m_photo, QByteArray(3000, 'j')},
                                      std::pair{m_note, QByteArray("\x89PNG\r\n\x1a\n", 8)}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
}

// "plain" says whether the encoder should leave the text unencoded. ASCII that looks like an
// encoded word must be encoded so a reader cannot take it for one. A CR LF stays plain but must
// not survive as a line break.
void TestMailDelivery::encodedHeaderText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");
    QTest::newRow("ascii") << "Pictures of May" << true;
    QTest::newRow("accents") << QString::fromUtf8("Fotografias de São João") << false;
    // Thirty repetitions of "Ação " plus a four-byte emoji are too long for one encoded word, so
    // the text is split over several.
    QTest::newRow("long, split between characters")
        << QString::fromUtf8("Ação ").repeated(30) + QString::fromUtf8("😀 fim") << false;
    QTest::newRow("looks encoded") << "=?UTF-8?B?SGk=?=" << false;
    QTest::newRow("line break") << "Hello\r\nBcc: victim@evil.test" << true;
}

void TestMailDelivery::encodedHeaderText()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    const QByteArray encoded = EncodedHeaderText(text);
    QVERIFY(!encoded.contains('\r') && !encoded.contains('\n'));
    QCOMPARE(encoded.startsWith("=?UTF-8?B?"), !plain);
    // Each encoded word may be at most 75 characters long.
    for (const QByteArray& word : encoded.split(' '))
        if (word.startsWith("=?"))
            QVERIFY2(word.size() <= 75, word.constData());
    // Decoding the output must give back the same single line that OneHeaderLine makes from the
    // input.
    QCOMPARE(decoded(encoded), OneHeaderLine(text));
}

void TestMailDelivery::plainAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("plain");
    QTest::newRow("simple") << "ann.lee+pics@mail.example.com" << true;
    QTest::newRow("no at") << "ann" << false;
    QTest::newRow("blank") << "ann lee@example.com" << false;
    QTest::newRow("angle") << "ann@example.com>" << false;
    QTest::newRow("line break") << "ann@example.com\r\nRCPT TO:<x@y.z>" << false;
    QTest::newRow("two ats") << "a@b@c.com" << false;
    QTest::newRow("empty label") << "ann@example..com" << false;
    QTest::newRow("non-ascii") << QString::fromUtf8("joão@example.com") << false;
}

void TestMailDelivery::plainAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainMailAddress(address), plain);
}

// Three recipients: one with accented letters in the name, one with no name, and one whose name
// has quotes. The subject carries a CR LF followed by header-like text.
OutgoingMessage TestMailDelivery::message() const
{
    OutgoingMessage message;
    message.senderAddress = QStringLiteral("ann_lee@mail.test");
    message.recipients = {{QStringLiteral("bob@friends.example"), QString::fromUtf8("Bóris Ü")},
                          {QStringLiteral("cy@friends.example"), QString()},
                          {QStringLiteral("dee@friends.example"), QStringLiteral("Dee \"D\" Day")}};
    message.subject = QString::fromUtf8("Fotos da praia ☀\r\nBcc: victim@evil.test");
    message.body = QString::fromUtf8("Olá!\nAs fotos.\n");
    message.attachments = {m_photo, m_note};
    return message;
}

// Every exchanger is reached on the sink's port. The short connect and stall timeouts limit how
// long a silent candidate can hold up a test.
DeliveryOutcome TestMailDelivery::deliver(const QString& address, const OutgoingMessage& message,
                                          quint16 port)
{
    MailRoute route;
    route.nameServer = NameServer::parse(m_names.address());
    route.smtpPort = port;
    route.timeouts.connectSeconds = 5;
    route.timeouts.stallSeconds = 10;
    DeliveryProgress progress;
    return DeliverToMailExchanger(address, message, route, progress);
}

// mail.test's first exchanger has nobody listening; the second takes the message.
void TestMailDelivery::deliversToTheExchangerThatAnswers()
{
    SmtpSink sink;
    QCOMPARE(sink.start(), QString());
    const DeliveryOutcome outcome = deliver(QStringLiteral("ann_lee@mail.test"), message(), sink.port());
    QCOMPARE(outcome.failure, QString());
    QVERIFY(outcome.refused.isEmpty());
    const QList<ReceivedMail> received = sink.received();
    QCOMPARE(received.size(), 1);
    const ReceivedMail& mail = received.first();
    QCOMPARE(mail.from, QStringLiteral("ann_lee@mail.test"));
    QCOMPARE(mail.to, (QStringList{"bob@friends.example", "cy@friends.example",
                                   "dee@friends.example"}));
    const QByteArray& content = mail.content;
    // The From header holds only the bracketed address, with no display name.
    QCOMPARE(header(content, "From"), QByteArray("<ann_lee@mail.test>"));
    // Names with non-ASCII letters are encoded, a recipient without a name appears as a bare
    // address, and quotes inside a name are escaped within a quoted string.
    QCOMPARE(decoded(header(content, "To")),
             QString::fromUtf8("Bóris Ü <bob@friends.example>, cy@friends.example,"
                               " \"Dee \\\"D\\\" Day\" <dee@friends.example>"));
    QVERIFY(header(content, "Subject").startsWith("=?UTF-8?B?"));
    // The line break in the subject arrived as a blank: no header of its own.
    QCOMPARE(decoded(header(content, "Subject")),
             QString::fromUtf8("Fotos da praia ☀  Bcc: victim@evil.test"));
    QVERIFY(header(content, "Bcc").isEmpty());
    QVERIFY(content.contains("Content-Type: text/plain; charset=UTF-8"));
    QVERIFY(content.contains("Ol=C3=A1!"));
    QVERIFY(content.contains("Content-Type: image/jpg"));
    QVERIFY(content.contains("filename=\"Photo.JPG\""));
    // The first 76 base64 characters of the photo appear as one body line.
    QVERIFY(content.contains(QByteArray(3000, 'j').toBase64().left(76)));
    QVERIFY(content.contains("Content-Type: image/png"));
    QVERIFY(content.contains("filename=\"plan.png\""));
    // Attachments arrive in the order they were listed.
    QVERIFY(content.indexOf("image/jpg") < content.indexOf("image/png"));
}

void TestMailDelivery::fallsBackToTheDomainsAddress()
{
    SmtpSink sink;
    QCOMPARE(sink.start(), QString());
    OutgoingMessage mail = message();
    mail.senderAddress = QStringLiteral("someone@aonly.test");
    // The address is given in mixed case with trailing "> extra" and delivery still succeeds.
    // aonly.test has no MX, so the message reaches the A record's 127.0.0.1.
    QCOMPARE(deliver(QStringLiteral("Someone@AOnly.test> extra"), mail, sink.port()).failure,
             QString());
    QCOMPARE(sink.received().size(), 1);
    // The envelope sender comes from the message, not from the address passed in.
    QCOMPARE(sink.received().first().from, QStringLiteral("someone@aonly.test"));
}

void TestMailDelivery::everyCandidateFailing()
{
    SmtpSink sink;
    QCOMPARE(sink.start(), QString());
    // down.test offers only the dead exchanger, nowhere.test has no records at all, and an empty
    // address names no domain. Each failure names the address exactly as it was given.
    QCOMPARE(deliver(QStringLiteral("ann@down.test"), message(), sink.port()).failure,
             QStringLiteral("SENT TO SERVER FAILED of ann@down.test"));
    QCOMPARE(deliver(QStringLiteral("ann@nowhere.test"), message(), sink.port()).failure,
             QStringLiteral("SENT TO SERVER FAILED of ann@nowhere.test"));
    QCOMPARE(deliver(QString(), message(), sink.port()).failure,
             QStringLiteral("SENT TO SERVER FAILED of "));
    QVERIFY(sink.received().isEmpty());
}

void TestMailDelivery::refusedRecipientLeavesTheOthers()
{
    SmtpSink sink;
    // The sink is told to refuse one recipient.
    QCOMPARE(sink.start({QStringLiteral("--refuse"), QStringLiteral("cy@friends.example")}),
             QString());
    const DeliveryOutcome outcome = deliver(QStringLiteral("ann_lee@mail.test"), message(), sink.port());
    QCOMPARE(outcome.failure, QString());
    // A refused recipient is reported and not treated as a failure; the other two still receive
    // the mail.
    QCOMPARE(outcome.refused, QStringList{QStringLiteral("cy@friends.example")});
    QCOMPARE(sink.received().size(), 1);
    QCOMPARE(sink.received().first().to,
             (QStringList{"bob@friends.example", "dee@friends.example"}));
}

void TestMailDelivery::connectionDroppedMidMessage()
{
    SmtpSink sink;
    // The sink drops the connection partway through the message, and it keeps nothing.
    QCOMPARE(sink.start({QStringLiteral("--drop")}), QString());
    QCOMPARE(deliver(QStringLiteral("ann_lee@mail.test"), message(), sink.port()).failure,
             QStringLiteral("SENT TO SERVER FAILED of ann_lee@mail.test"));
    QVERIFY(sink.received().isEmpty());
}

void TestMailDelivery::unreadableAttachmentSendsNothing()
{
    SmtpSink sink;
    QCOMPARE(sink.start(), QString());
    OutgoingMessage mail = message();
    mail.attachments << m_files.filePath(QStringLiteral("gone.jpg"));
    // A missing attachment fails the delivery before the server receives anything.
    QVERIFY(!deliver(QStringLiteral("ann_lee@mail.test"), mail, sink.port()).failure.isEmpty());
    QVERIFY(sink.received().isEmpty());
}

void TestMailDelivery::cancelledBeforeStarting()
{
    SmtpSink sink;
    QCOMPARE(sink.start(), QString());
    MailRoute route;
    route.nameServer = NameServer::parse(m_names.address());
    route.smtpPort = sink.port();
    DeliveryProgress progress;
    // Cancelling before the call means nothing is sent, and it is still reported as a failure.
    progress.cancelled = true;
    QVERIFY(!DeliverToMailExchanger(QStringLiteral("ann_lee@mail.test"), message(), route, progress)
                 .failure.isEmpty());
    QVERIFY(sink.received().isEmpty());
}

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMailDelivery)
#include "tst_MailDelivery.moc"
