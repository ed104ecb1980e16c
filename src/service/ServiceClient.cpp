/*
 * Sends the service's requests as HTTPS POSTs and waits for each in a nested event loop, turning
 * the reply into a ServiceAnswer. Each request starts from newRequest, built on the URL and TLS
 * settings that setSettings holds. ServiceRequest sends a URL-encoded form, and ServiceUpload a
 * multipart one with an optional file. await holds user input through UserInputHold, enforces
 * AnswerLimit and releases the reply. Every failure goes through fail, which logs it and shows
 * FailureMessage when a prompter is set.
 */
#include "ServiceClient.h"

#include "ProgramDirectory.h"
#include "Prompter.h"
#include "ServiceLog.h"
#include "TextHelpers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QUrl>

namespace {

// While a request runs the user cannot act: the wait cursor shows, and the loop that waits
// leaves clicks and keys queued until the answer is in, as a window frozen by a blocking call
// would; paint and timer events go on. A close from the window manager is refused meanwhile.
class UserInputHold : public QObject {
public:
    UserInputHold()
    {
        // Filters every event of the application; Qt removes the filter when this object is
        // destroyed at the end of the wait.
        QCoreApplication::instance()->installEventFilter(this);
        // The cursor is only touched in a GUI application, and the destructor checks the same way,
        // so setting and restoring stay paired.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~UserInputHold() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only spontaneous close events are swallowed; a close the program sends itself still
        // passes.
        return event->type() == QEvent::Close && event->spontaneous();
    }
};

QString slotName(int index)
{
    return QStringLiteral("h") + QString::number(index + 1);
}

} // namespace

ServiceClient::ServiceClient(QObject* parent) : QObject(parent)
{
    // One request per connection, as the service's page expects.
    m_network.setAutoDeleteReplies(false);
    // Builds m_tls from the default settings, so a request before any setSettings call still has a
    // TLS configuration.
    setSettings(m_settings);
}

void ServiceClient::setSettings(const ServiceSettings& settings)
{
    m_settings = settings;
    // Starting from the default configuration each time keeps a CA file from an earlier call from
    // lingering. A CA file that cannot be read is logged, and the settings still apply.
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.setProtocol(QSsl::TlsV1_2OrLater);
    m_tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!settings.caFile.isEmpty() && !m_tls.addCaCertificates(settings.caFile))
        qCWarning(lcService) << "No CA certificate could be read from" << settings.caFile;
}

QByteArray ServiceClient::formBody(const ServiceFields& fields)
{
    QByteArray body;
    for (int i = 0; i < int(fields.size()); ++i) {
        if (fields[i].isEmpty())
            continue;
        if (!body.isEmpty())
            body += '&';
        // With "LIST" in slot 0 and "a b&c" in slot 2, the body is "h1=LIST&h3=a%20b%26c".
        body += slotName(i).toLatin1() + '=' + QUrl::toPercentEncoding(fields[i]);
    }
    return body;
}

QNetworkRequest ServiceClient::newRequest(int timeoutMs) const
{
    QNetworkRequest request(m_settings.requestUrl());
    request.setSslConfiguration(m_tls);
    // The transfer time-out aborts the request when no data moves for timeoutMs.
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Connection", "close");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Veltrano Contact Manager"));
    request.setRawHeader("Accept", "text/html, */*");
    return request;
}

ServiceAnswer ServiceClient::ServiceRequest(const ServiceFields& fields)
{
    QNetworkRequest request = newRequest(requestTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    return await(m_network.post(request, formBody(fields)), fields[0]);
}

ServiceAnswer ServiceClient::ServiceUpload(const QString& suffix, const QByteArray& bytes,
                                           const ServiceFields& fields)
{
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (int i = 0; i < int(fields.size()); ++i) {
        if (fields[i].isEmpty())
            continue;
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(slotName(i)));
        part.setBody(fields[i].toUtf8());
        parts->append(part);
    }
    // The picture goes as a file of its own beside the program, removed whatever happens.
    const QString fileName = QStringLiteral("temp") + suffix;
    const QString path = ProgramDirectory::filePath(fileName);
    // A file left from an earlier upload is removed before writing, so the part never carries old
    // bytes.
    QFile::remove(path);
    if (!bytes.isEmpty()) {
        // Parented to parts, the file is deleted with them; parts become the reply's child below,
        // so all go when the reply is deleted.
        auto* file = new QFile(path, parts);
        if (!file->open(QIODevice::WriteOnly) || file->write(bytes) != bytes.size()) {
            const QString why = file->errorString();
            delete parts;
            QFile::remove(path);
            return fail(fields[0], QStringLiteral("the picture could not be written to ") + path +
                                       QStringLiteral(": ") + why);
        }
        file->close();
        // Reopened for reading, since the multipart body reads the picture from this device while
        // sending.
        file->open(QIODevice::ReadOnly);
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentTypeHeader,
            QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name());
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
        part.setBodyDevice(file);
        parts->append(part);
    }
    QNetworkReply* reply = m_network.post(newRequest(uploadTimeoutMs), parts);
    parts->setParent(reply);
    ServiceAnswer answer = await(reply, fields[0]);
    QFile::remove(path);
    return answer;
}

ServiceAnswer ServiceClient::await(QNetworkReply* reply, const QString& command)
{
    bool tooLarge = false;
    // The abort ends the reply, so the loop below returns, and tooLarge is read only after that.
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, &tooLarge](qint64 received, qint64 total) {
                if (received > AnswerLimit || total > AnswerLimit) {
                    tooLarge = true;
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::sslErrors, reply, [](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            qCWarning(lcService) << "Secure channel:" << error.errorString();
    });
    {
        UserInputHold hold;
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply already finished would never emit finished again, so the loop runs only while it
        // is still open; user input stays queued meanwhile.
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Every return below schedules the reply's deletion, together with the multipart body parented
    // to it.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    // Checked before the error, because the abort leaves the reply with a cancelled error whose
    // text would not say why.
    if (tooLarge)
        return fail(command, QStringLiteral("the answer is larger than %1 bytes").arg(AnswerLimit));
    if (reply->error() != QNetworkReply::NoError)
        return fail(command, reply->errorString());
    ServiceAnswer answer;
    answer.ok = true;
    answer.body = reply->readAll();
    answer.text = DecodeFileText(answer.body);
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    return answer;
}

ServiceAnswer ServiceClient::fail(const QString& command, const QString& why)
{
    // The command word only: the other slots may hold the password.
    qCWarning(lcService).noquote() << "The request" << command.left(20) << "failed:" << why;
    if (m_prompter)
        m_prompter->confirmation(FailureMessage);
    // A default answer: ok is false, and body, text and content type are empty.
    return {};
}
