// The harvest of senders from an mbox of generated messages into empty tables through the
// contact rules, with the indexes rebuilt, against Python's mailbox module reading the From
// header of every message of the same file.
#include "BenchSupport.h"
#include "ContactsWithRules.h"
#include "MailHarvest.h"
#include "MailStore.h"
#include "MailboxFiles.h"
#include "ProgramState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One sender in five writes often; names mix plain text and RFC 2047 encoded words.
QByteArray sender(int message)
{
    // Multiples of 5 pick among ten frequent people (0, 5, ..., 45), the rest among up to 4000;
    // every person number divisible by 3 gets the encoded-word name. Message 15 is person 15,
    // encoded; message 4007 is person 7, plain.
    const int person = message % 5 == 0 ? message % 50 : message % 4000;
    const QByteArray number = QByteArray::number(person);
    const QByteArray name = person % 3 == 0 ? "=?UTF-8?Q?Jo=C3=A3o_" + number + "?="
                                            : "Person " + number;
    return name + " <person" + number + "@example.org>";
}

// 20 kB of base64 in lines of 76 characters.
QByteArray attachment()
{
    // 15000 bytes encode to exactly 20000 base64 characters, which make 263 full lines and one of
    // 12.
    const QByteArray encoded = QByteArray(15000, '\x5a').toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines += encoded.mid(at, 76) + '\n';
    return lines;
}

// A few kilobytes of text; one message in five carries a 20 kB attachment as well.
TestMessage generatedMessage(int index)
{
    TestMessage message{sender(index), "<msg" + QByteArray::number(index) + "@example.org>"};
    const QByteArray line = "Some words of the message, as people write them every day.\n";
    // The text is 20 to 69 copies of a 59-byte line, so roughly 1.2 to 4.1 kB.
    const QByteArray text = line.repeated(20 + index % 50);
    if (index % 5 != 0) {
        message.body = text;
        return message;
    }
    // Indexes divisible by 5 become multipart messages whose second part is the attachment; these
    // are also the indexes with the frequent senders.
    message.extraHeaders =
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"part-boundary\"\n";
    message.body = "--part-boundary\nContent-Type: text/plain; charset=UTF-8\n\n" + text +
                   "--part-boundary\nContent-Type: application/octet-stream\n"
                   "Content-Transfer-Encoding: base64\n\n" +
                   attachment() + "--part-boundary--\n";
    return message;
}

// Run by Python with the mbox path as its argument; it prints the elapsed milliseconds of the
// reading loop alone, then the number of messages that have a From header.
const char* const PythonReader = R"(
import mailbox, sys, time
start = time.perf_counter()
senders = 0
for message in mailbox.mbox(sys.argv[1]):
    if message['From']:
        senders += 1
print((time.perf_counter() - start) * 1000, senders)
)";

} // namespace

int main(int argc, char* argv[])
{
    bench::useOffscreenPlatformWithoutDisplay();
    QCoreApplication app(argc, argv);
    bench::CommandLine commandLine(
        {QStringLiteral("Harvests the senders of an mbox of generated messages into empty tables, "
                        "and compares\nwith Python's mailbox module reading every From header."),
         {{QStringLiteral("messages"), QStringLiteral("N"),
           QStringLiteral("how many messages the mbox holds"), QStringLiteral("20000")}},
         QStringLiteral("  mbox_mb                         the size of the mbox file\n"
                        "  envelopes_read_ms               every envelope read, nothing stored\n"
                        "  harvest_ms                      the harvest with the indexes rebuilt\n"
                        "  harvested_contacts              the contacts it made\n"
                        "  python_mailbox_ms               Python reading every From header\n"
                        "  harvest_vs_python               the harvest's time over Python's\n"
                        "  rss_mb                          this process's resident memory at the end")});
    if (const auto exitCode = commandLine.read(app.arguments()))
        return *exitCode;
    const int messages = commandLine.number(QStringLiteral("messages"));
    ProgramState::StartupInProgress = false;
    QTemporaryDir work;
    const QDir dir(work.path());
    const QString mbox = dir.filePath(QStringLiteral("Inbox"));
    {
        QFile file(mbox);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // Each message goes through mboxEntry; the file is closed at the end of this block, before
        // anything reads it.
        for (int i = 0; i < messages; ++i)
            file.write(mboxEntry(generatedMessage(i)));
        bench::report("mbox_mb", double(file.size()) / (1024 * 1024), "MB");
    }

    int envelopes = 0;
    // Reading envelopes alone, with nothing stored, gives a floor for the harvest; a message
    // counts only when its envelope has a sender address, and an OpenMailStore failure leaves the
    // count at 0.
    bench::report("envelopes_read_ms", bench::timeMs([&] {
                      QString failure;
                      const std::unique_ptr<MailStore> store = OpenMailStore(mbox, failure);
                      MailEnvelope envelope;
                      while (store && store->next(envelope) == MailStore::Read::Message)
                          envelopes += envelope.senderAddress.isEmpty() ? 0 : 1;
                  }),
                  "ms");
    // Every generated message has a sender, so anything short of one per message fails the run.
    if (envelopes != messages) {
        qWarning("read %d senders of %d messages", envelopes, messages);
        return 1;
    }

    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    // The harvest starts from an empty data directory with the contact rules installed.
    ContactsWithRules contacts(dir.filePath(QStringLiteral("data")));
    HarvestResult result;
    // The timing covers both the scan and the index rebuild that follows it.
    const double harvestMs = bench::timeMs([&] {
        MailHarvest harvest(contacts.tables, contacts.snapshots, contacts.search.searchIndex());
        result = harvest.scan(mbox, {}, {});
        contacts.lifecycle.RebuildIndexes();
    });
    // A failure text, or a scanned count that differs from the messages written, ends the run
    // before any harvest figure is reported.
    if (!result.failure.isEmpty() || result.counts.scanned != messages) {
        qWarning("harvested %d of %d messages: %s", result.counts.scanned, messages,
                 qPrintable(result.failure));
        return 1;
    }
    bench::report("harvest_ms", harvestMs, "ms");
    bench::report("harvested_contacts", result.counts.imported(), "contacts");

    const std::optional<bench::PythonAnswer> python = bench::runPythonReference(PythonReader, mbox);
    if (!python)
        return 1;
    // Python must also have found a From header on every message for the comparison to hold.
    if (python->count != messages) {
        qWarning("python read %lld senders", python->count);
        return 1;
    }
    bench::report("python_mailbox_ms", python->ms, "ms");
    // Above 1 means the harvest took longer than Python's reading.
    bench::report("harvest_vs_python", harvestMs / python->ms, "x");
    bench::report("rss_mb", bench::rssMb(), "MB");
    return 0;
}
