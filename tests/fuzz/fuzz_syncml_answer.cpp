// Answers of a SyncML server as a broken or hostile server may send them: the answer is read,
// its header taken, and every command answered, with the cards of its items read.
#include "FuzzInput.h"
#include "SyncMessageBuilder.h"
#include "VCardReader.h"

namespace {

struct ReadingHandler : ServerCommandHandler {
    QString ApplyServerItem(const QDomElement& command) override
    {
        const QString data = SyncMessageBuilder::TextAt(command, {QStringLiteral("Item"), QStringLiteral("Data")});
        ParseVCards(data.toUtf8());
        return QStringLiteral("201");
    }
    QString ApplyServerDelete(const QDomElement& command) override
    {
        SyncMessageBuilder::TextAt(command, {QStringLiteral("Item"), QStringLiteral("Target"), QStringLiteral("LocURI")});
        return QStringLiteral("200");
    }
    void StoreServerAnchor(const QString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SyncSessionValues values;
    values.SessionDatabase = QStringLiteral("contacts");
    SyncMessageBuilder builder(values);
    builder.BeginMessage();
    builder.FinishMessage();
    if (!builder.ReadAnswer(fuzzBytes(data, size)))
        return 0;
    ReadingHandler handler;
    builder.BeginMessage();
    builder.AnswerServerCommands(handler);
    builder.AnswerIsFinal();
    builder.AddMap();
    builder.FinishMessage();
    return 0;
}
