/*
 * Sends one message over SMTP through libcurl. problemWith checks the addresses and attachments
 * first; then SendBySmtp builds the envelope, the header lines and a MIME body (a text part plus
 * one part per attachment) and runs one blocking transfer. During it, onDebug reads curl's trace
 * into a shared Dialogue, and onProgress hands byte counts to the caller, who may stop it.
 * Afterwards each RCPT answer not starting with 2 marks its recipient refused.
 */
#include "SmtpDelivery.h"

#include "MailAddress.h"
#include "MailHeaders.h"
#include "MailLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <curl/curl.h>
#include <memory>

// "photo.JPG" gives "image/jpg"; a file without an extension gives "image/".
QString AttachmentContentType(const QString& path)
{
    return QStringLiteral("image/") + QFileInfo(path).suffix().toLower();
}

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
template <class T> using CurlPointer = std::unique_ptr<T, CurlDeleter>;

// Release before reset keeps the old head from being freed, since it is part of the grown list;
// when the append fails, the list stays as it was and the line is dropped.
void append(CurlPointer<curl_slist>& list, const QByteArray& line)
{
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

// What the dialogue with the server tells about each recipient: the RCPT commands in the
// order sent, and the answers in the order received.
struct Dialogue {
    QList<QByteArray> recipientsAsked;
    QList<QByteArray> answers; // the answer lines that follow each RCPT command
    bool awaitingRecipientAnswer = false;
    // Counts RCPT commands still waiting for their final answer, so only answers to RCPT commands
    // are collected.
    int pendingAnswers = 0;
    SmtpProgress progress;
};

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* context)
{
    auto* dialogue = static_cast<Dialogue*>(context);
    const QByteArray text(data, qsizetype(size));
    // Incoming lines count only while an answer is pending and only when a blank follows the
    // three-digit code; a '-' there marks an answer that continues on the next line.
    if (type == CURLINFO_HEADER_OUT && text.startsWith("RCPT TO:")) {
        // mid(8) drops the "RCPT TO:" prefix and trimming drops the line end, leaving the
        // bracketed address.
        dialogue->recipientsAsked << text.mid(8).trimmed();
        ++dialogue->pendingAnswers;
    } else if (type == CURLINFO_HEADER_IN && dialogue->pendingAnswers > 0 && text.size() >= 4 &&
               text.at(3) == ' ') {
        // the last line of an answer ("250 ok", "550 no such user")
        dialogue->answers << text.trimmed();
        --dialogue->pendingAnswers;
    }
    return 0;
}

int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    auto* dialogue = static_cast<Dialogue*>(context);
    // Upload counts arrive as the last two arguments; a nonzero return makes curl abort the
    // transfer with an error, which then becomes the outcome's error.
    if (dialogue->progress && !dialogue->progress(qint64(sent), qint64(total)))
        return 1; // stops the transfer
    return 0;
}

QByteArray recipientsHeader(const QList<MailRecipient>& recipients)
{
    QByteArrayList mailboxes;
    for (const MailRecipient& recipient : recipients)
        mailboxes << MailboxHeaderText(recipient);
    // one mailbox a line, so that long lists stay within the line limit
    return "To: " + mailboxes.join(",\r\n ");
}

// Answers the first problem found, checking in this order: the sender, that any recipient exists,
// each recipient, then each attachment. It is empty when there is none, and attachments are only
// opened to test that they can be read.
QString problemWith(const OutgoingMessage& message)
{
    if (!IsPlainMailAddress(message.senderAddress))
        return QStringLiteral("the sender address is not a plain address: ") +
               message.senderAddress;
    if (message.recipients.isEmpty())
        return QStringLiteral("no recipient");
    for (const MailRecipient& recipient : message.recipients)
        if (!IsPlainMailAddress(recipient.address))
            return QStringLiteral("not a plain address: ") + recipient.address;
    for (const QString& path : message.attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("the attachment cannot be read: ") + path;
    }
    return {};
}

} // namespace

SmtpOutcome SendBySmtp(const QString& host, int port, const OutgoingMessage& message,
                       const SmtpTimeouts& timeouts, const SmtpProgress& progress)
{
    SmtpOutcome outcome;
    outcome.error = problemWith(message);
    if (!outcome.error.isEmpty()) {
        qCWarning(lcMail).noquote() << "Nothing sent to" << host << ":" << outcome.error;
        return outcome;
    }

    CurlPointer<CURL> curl(curl_easy_init());
    if (!curl) {
        outcome.error = QStringLiteral("the SMTP client could not be prepared");
        return outcome;
    }
    CURL* handle = curl.get();
    // curl uses the URL's path, here the sender's domain, as the name it greets the server with.
    const QByteArray url = "smtp://" + host.toUtf8() + ':' + QByteArray::number(port) + '/' +
                           MailDomainOf(message.senderAddress).toUtf8();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    const QByteArray from = '<' + message.senderAddress.toLatin1() + '>';
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    CurlPointer<curl_slist> envelope;
    for (const MailRecipient& recipient : message.recipients)
        append(envelope, '<' + recipient.address.toLatin1() + '>');
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, envelope.get());
    // One refused recipient does not stop the message to the others.
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);

    CurlPointer<curl_slist> headers;
    append(headers, "From: <" + message.senderAddress.toLatin1() + '>');
    append(headers, recipientsHeader(message.recipients));
    append(headers, "Subject: " + EncodedHeaderText(message.subject));
    append(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    append(headers, "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) +
                        '@' + MailDomainOf(message.senderAddress).toLatin1() + '>');
    // For SMTP with a MIME body, curl writes these lines as the message's own headers.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    CurlPointer<curl_mime> mime(curl_mime_init(handle));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray body = message.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString& path : message.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        const QByteArray file = QFile::encodeName(path);
        // A file that became unreadable since problemWith checked it ends the call here, before
        // anything is sent.
        if (curl_mime_filedata(part, file.constData()) != CURLE_OK) {
            outcome.error = QStringLiteral("the attachment cannot be read: ") + path;
            return outcome;
        }
        curl_mime_type(part, AttachmentContentType(path).toLatin1().constData());
        curl_mime_encoder(part, "base64");
        QString name = OneHeaderLine(QFileInfo(path).fileName());
        name.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
        const QByteArray nameBytes = name.toUtf8();
        curl_mime_filename(part, nameBytes.constData());
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());

    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(timeouts.connectSeconds));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(timeouts.stallSeconds));
    // A transfer slower than one byte a second for stallSeconds is ended; the response timeout
    // bounds each wait for a server answer.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(timeouts.stallSeconds));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);

    Dialogue dialogue;
    dialogue.progress = progress;
    // curl calls the debug function only with verbose output on, and the progress function only
    // with NOPROGRESS off; both are needed here.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &dialogue);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &dialogue);
    // Stays empty unless curl writes an error into it; when empty, the curl_easy_strerror text is
    // used below.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(handle);
    // The i-th final answer belongs to the i-th RCPT command; refused recipients are reported even
    // when the transfer as a whole then fails.
    for (qsizetype i = 0; i < dialogue.answers.size() && i < dialogue.recipientsAsked.size(); ++i) {
        if (!dialogue.answers.at(i).startsWith('2')) {
            QByteArray address = dialogue.recipientsAsked.at(i);
            address = address.mid(1, address.size() - 2); // without the angle brackets
            outcome.refused << QString::fromLatin1(address);
            qCWarning(lcMail) << "The server" << host << "refused the recipient" << address << ":"
                              << dialogue.answers.at(i);
        }
    }
    if (code != CURLE_OK) {
        outcome.error = QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code));
        qCWarning(lcMail) << "Sending to" << host << "failed:" << outcome.error;
        return outcome;
    }
    // Delivered still allows some recipients to be in refused.
    outcome.delivered = true;
    return outcome;
}
