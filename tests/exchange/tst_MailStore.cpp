/*
 * Checks that OpenMailStore and the store's next() loop read the sender name, sender address and
 * message identifier of each message in temporary mbox files and Maildir directories. Each test
 * writes its input into the shared temporary directory with writeFile, mboxEntry or messageText.
 * It then reads the whole store through readAll, which opens the store, calls next() until
 * Read::End and turns every failed read into a placeholder envelope. Header parsing cases come as
 * data rows. The last test checks the explanation OpenMailStore gives when it cannot open a store.
 */
#include "MailStore.h"
#include "MailboxFiles.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Reading the senders of received messages from mbox files and Maildir directories.
class tst_MailStore : public QObject {
    Q_OBJECT

private:
    // One temporary directory lives as long as the test object, so every test and every data row
    // writes into the same place, and the directory is removed only when the object is destroyed.
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Every envelope of the store, or the reads that failed as "<unreadable>".
    QList<MailEnvelope> readAll(const QString& store)
    {
        QString failure;
        // QVERIFY2 expands to a plain return, which cannot compile in a function returning a list,
        // so it runs inside an immediately called lambda. A failed open is then recorded as a test
        // failure, and the helper still returns an empty list.
        const std::unique_ptr<MailStore> opened = OpenMailStore(store, failure);
        [&] { QVERIFY2(opened, qPrintable(failure)); }();
        QList<MailEnvelope> envelopes;
        if (!opened)
            return envelopes;
        // The same envelope is passed to every next call, and it is copied into the list only when
        // the read reports Message.
        MailEnvelope envelope;
        // Any result other than End adds exactly one entry, so an unreadable message still counts
        // in a test's size check: it appears as an envelope whose first field is "<unreadable>"
        // and whose other fields are empty.
        for (MailStore::Read read; (read = opened->next(envelope)) != MailStore::Read::End;)
            envelopes << (read == MailStore::Read::Message
                              ? envelope
                              : MailEnvelope{QStringLiteral("<unreadable>"), {}, {}});
        return envelopes;
    }

private slots:
    // One message per row: the sender as the headers write it, and what is read of it.
    void sendersOfAnMbox_data()
    {
        // The raw From value as written into the mbox, then the senderName and senderAddress
        // expected back.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("name and address")
            << QByteArray("Ann Lee <ann@example.org>") << "Ann Lee" << "ann@example.org";
        QTest::newRow("quoted name")
            << QByteArray("\"Lee, Ann\" <ann@example.org>") << "Lee, Ann" << "ann@example.org";
        // With no display name, the name comes back empty rather than as a copy of the address.
        QTest::newRow("address alone") << QByteArray("bo@example.org") << "" << "bo@example.org";
        // An encoded word must be decoded with the charset it names, and underscores become
        // spaces, as the expected name shows.
        QTest::newRow("encoded word, UTF-8 quoted-printable")
            << QByteArray("=?UTF-8?Q?Jos=C3=A9_Silva?= <jose@example.org>") << "José Silva"
            << "jose@example.org";
        // A base64 encoded word in a single-byte charset must come out as the Unicode name in the
        // expected column.
        QTest::newRow("encoded word, Latin-1 base64")
            << QByteArray("=?ISO-8859-1?B?Q2F0YXJpbmEgR29u52FsdmVz?= <cat@example.org>")
            << "Catarina Gonçalves" << "cat@example.org";
        // An empty group comes first in the list, and the sender is taken from the first real
        // mailbox after it.
        QTest::newRow("group before the mailbox")
            << QByteArray("Team: ;, Dee <dee@example.org>") << "Dee" << "dee@example.org";
        // A group with no members yields no mailbox, so both fields stay empty while the message
        // is still read.
        QTest::newRow("no mailbox") << QByteArray("undisclosed-recipients:;") << "" << "";
        // The message still counts and keeps its Message-ID even when there is no sender to read.
        QTest::newRow("no From header") << QByteArray() << "" << "";
    }
    void sendersOfAnMbox()
    {
        QFETCH(QByteArray, from);
        QFETCH(QString, name);
        QFETCH(QString, address);
        const QString mbox = path(QStringLiteral("one.mbox"));
        // A second message follows each tested one, so a From value that throws the parser off
        // also shows up as a wrong count or a wrong sender for the next message.
        writeFile(mbox, mboxEntry({from, "<one@example.org>"}) +
                            mboxEntry({"Next <next@example.org>", "<two@example.org>"}));
        const QList<MailEnvelope> read = readAll(mbox);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].senderName, name);
        QCOMPARE(read[0].senderAddress, address);
        // The angle brackets around the Message-ID are not part of what is read.
        QCOMPARE(read[0].messageId, QStringLiteral("one@example.org"));
        QCOMPARE(read[1].senderAddress, QStringLiteral("next@example.org"));
    }

    // Messages come in store order whatever their bodies hold: quoted "From " lines, NUL
    // bytes, MIME parts, a body of 50 MB, and a message without a Message-ID, which gets an
    // identifier of its own that stays the same from one read to the next.
    void messagesOfAnMboxInOrder()
    {
        const QString mbox = path(QStringLiteral("order.mbox"));
        const QByteArray multipart =
            "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n";
        // Six entries whose senders start with a to f, so the first letters of the addresses read
        // back spell out the store order; entry D passes an empty Message-ID.
        writeFile(mbox,
                  mboxEntry({"A <a@example.org>", "<1@x>", "From the start.\nFrom here on\n"}) +
                      mboxEntry({"B <b@example.org>", "<2@x>",
                                 QByteArray("nul\0bytes\0here\n", 15)}) +
                      mboxEntry({"C <c@example.org>", "<3@x>",
                                 "--b1\nContent-Type: text/plain\n\nPart\n--b1--\n", multipart}) +
                      mboxEntry({"D <d@example.org>", {}}) +
                      mboxEntry({"E <e@example.org>", "<5@x>",
                                 QByteArray(50 * 1024 * 1024, 'x') + "\n"}) +
                      mboxEntry({"F <f@example.org>", "<6@x>"}));
        const QList<MailEnvelope> first = readAll(mbox);
        QStringList senders, ids;
        for (const MailEnvelope& envelope : first) {
            senders << envelope.senderAddress.left(1);
            ids << envelope.messageId;
        }
        QCOMPARE(senders.join(QString()), QStringLiteral("abcdef"));
        QCOMPARE(ids[0], QStringLiteral("1@x"));
        QCOMPARE(ids[5], QStringLiteral("6@x"));
        // D has no Message-ID, so its identifier is generated, and only its prefix is fixed.
        QVERIFY(ids[3].startsWith(QStringLiteral("no-message-id:")));
        // A second full read must give D the same generated identifier, so that identifier cannot
        // depend on anything that changes between reads.
        QCOMPARE(readAll(mbox)[3].messageId, ids[3]);
        // Building a set drops duplicates; equal sizes mean the generated identifier collides with
        // no other identifier.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    }

    void emptyMboxHasNoMessages()
    {
        const QString mbox = path(QStringLiteral("empty.mbox"));
        // A zero-length file must open as a store with no messages; if the open failed instead,
        // readAll would record a failure.
        writeFile(mbox, {});
        QVERIFY(readAll(mbox).isEmpty());
    }

    // A Maildir's new and current messages by the delivery order of their names; a file that
    // is not a message can be read no further than its headers allow.
    void maildirInDeliveryOrder()
    {
        const QDir maildir(path(QStringLiteral("Maildir")));
        // tmp is created as well because a Maildir has all three subdirectories, and tmp holds
        // messages whose delivery is not finished.
        for (const char* part : {"cur", "new", "tmp"})
            QVERIFY(maildir.mkpath(QLatin1String(part)));
        const auto deliver = [&](const char* name, const QByteArray& from) {
            writeFile(maildir.filePath(QLatin1String(name)),
                      messageText({from, "<" + from.left(1) + "@x>"}));
        };
        // The messages are written out of order. The leading numbers of their names (1700000001,
        // 1700000002, 1700000003) give the order a, b, c expected below, whether the file sits in
        // cur or new and whatever flags follow ":2,".
        deliver("cur/1700000003.M3.host:2,S", "c@example.org");
        deliver("new/1700000001.M1.host", "a@example.org");
        deliver("cur/1700000002.M2.host:2,RS", "b@example.org");
        // A message still in tmp must not be read at all.
        deliver("tmp/1700000000.M0.host", "not-delivered@example.org");
        QStringList senders;
        for (const MailEnvelope& envelope : readAll(maildir.path()))
            senders << envelope.senderAddress;
        QCOMPARE(senders, (QStringList{"a@example.org", "b@example.org", "c@example.org"}));
    }

    // A store that cannot be read says why, naming it.
    void storesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.mbox" << "No such file";
        // notes.txt, written by the test below, has a line starting "From " but does not start
        // with one.
        QTest::newRow("not an mbox") << "notes.txt" << "not a mailbox";
        // plain is an empty directory with neither cur nor new.
        QTest::newRow("directory without cur and new") << "plain" << "not a Maildir";
    }
    void storesThatCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // Both fixtures are made on every row, and mkpath also succeeds when the directory already
        // exists, so each case finds its store.
        writeFile(path(QStringLiteral("notes.txt")), "Shopping list\nFrom the market\n");
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("plain")));
        QString failure;
        QVERIFY(!OpenMailStore(path(name), failure));
        QVERIFY2(failure.contains(path(name)), qPrintable(failure));
        QVERIFY2(failure.contains(reason), qPrintable(failure));
    }
};

QTEST_GUILESS_MAIN(tst_MailStore)
#include "tst_MailStore.moc"
