// Received messages: any bytes as an mbox file, and as the one message of a Maildir, every
// envelope read.
#include "FuzzInput.h"
#include "MailStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

void readEveryEnvelope(const QString& store)
{
    QString failure;
    const std::unique_ptr<MailStore> opened = OpenMailStore(store, failure);
    if (!opened)
        return;
    MailEnvelope envelope;
    for (MailStore::Read read; (read = opened->next(envelope)) != MailStore::Read::End;)
        if (read == MailStore::Read::Message && envelope.messageId.isEmpty())
            __builtin_trap(); // every message has an identifier to continue from
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString mbox = fuzzFile(data, size, QStringLiteral("Inbox"));
    readEveryEnvelope(mbox);
    static const QString maildir = [&] {
        const QDir directory = QFileInfo(mbox).dir();
        directory.mkpath(QStringLiteral("Maildir/new"));
        return directory.filePath(QStringLiteral("Maildir"));
    }();
    fuzzFile(data, size, QStringLiteral("Maildir/new/1700000000.M1.host"));
    readEveryEnvelope(maildir);
    return 0;
}
