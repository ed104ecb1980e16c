// GMime's headers come before Qt's: GLib uses "signals" as a name.
#include <gmime/gmime.h>

#include "MessageEnvelope.h"

#include <QCryptographicHash>
#include <mutex>

namespace {

// Longest identifier the settings file keeps for the last harvested message.
constexpr qsizetype MaxIdentifierLength = 512;

QString headerText(GMimeMessage* message, const char* name)
{
    return QString::fromUtf8(g_mime_object_get_header(GMIME_OBJECT(message), name));
}

bool usableIdentifier(const QString& id)
{
    // Empty identifiers and ones longer than the settings file keeps are refused, as is any with a
    // control character, such as a stray newline; these messages get the hashed identifier
    // instead.
    if (id.isEmpty() || id.size() > MaxIdentifierLength)
        return false;
    for (const QChar c : id)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString messageIdentifier(GMimeMessage* message)
{
    const QString id = QString::fromUtf8(g_mime_message_get_message_id(message)).trimmed();
    if (usableIdentifier(id))
        return id;
    // Each of Date, From and Subject is hashed with a newline after it, so the same headers give
    // the same identifier on every read, and "ab" plus "c" stays apart from "a" plus "bc".
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char* name : {"Date", "From", "Subject"}) {
        hash.addData(headerText(message, name).toUtf8());
        hash.addData(QByteArrayView("\n"));
    }
    return QStringLiteral("no-message-id:") + QString::fromLatin1(hash.result().toHex());
}

} // namespace

void EnsureGMime()
{
    static std::once_flag once;
    // call_once runs g_mime_init a single time, even when several threads ask for it at the same
    // moment.
    std::call_once(once, [] { g_mime_init(); });
}

MailEnvelope ReadEnvelope(GMimeMessage* message)
{
    MailEnvelope envelope;
    envelope.messageId = messageIdentifier(message);
    InternetAddressList* from = g_mime_message_get_from(message);
    // A message with no From list gives a count of 0, so the envelope keeps empty sender fields.
    const int count = from ? internet_address_list_length(from) : 0;
    for (int i = 0; i < count; ++i) {
        InternetAddress* address = internet_address_list_get_address(from, i);
        // Groups are passed over; the first mailbox whose address is not blank after trimming is
        // taken, and its display name keeps single spaces only.
        if (!INTERNET_ADDRESS_IS_MAILBOX(address))
            continue;
        const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
        envelope.senderAddress = QString::fromUtf8(addr).trimmed();
        if (envelope.senderAddress.isEmpty())
            continue;
        envelope.senderName = QString::fromUtf8(internet_address_get_name(address)).simplified();
        break;
    }
    return envelope;
}
