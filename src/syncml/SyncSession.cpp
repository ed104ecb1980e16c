#include "SyncSession.h"

#include "Clock.h"
#include "ContactLifecycle.h"
#include "SyncLog.h"
#include "SyncState.h"
#include "TranslateText.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// The items of an answer were not saved: the tables or the state file could not take them.
QString receivedNotSaved(const QString& why)
{
    return TranslateText(QStringLiteral("The contacts received could not be saved:")) +
           QLatin1Char(' ') + why;
}

QString anchorKey(const SyncSessionValues& values, const char* which)
{
    return values.SessionHostUrl + values.SessionDatabase + QLatin1String(which);
}

} // namespace

SyncSession::SyncSession(ContactTables& tables, ContactLifecycle& lifecycle, SyncState& state,
                         const Clock& clock, SyncSessionView& view)
    : m_tables(tables), m_lifecycle(lifecycle), m_state(state), m_clock(clock), m_view(view),
      m_exchange(tables, lifecycle, state, values, m_builder),
      m_network(std::make_unique<QNetworkAccessManager>())
{
    m_exchange.report = [this](const QString& line) { m_view.addReportLine(line); };
    // No cookies are kept between messages.
    m_network->setCookieJar(nullptr);
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.setProtocol(QSsl::TlsV1_2OrLater);
    m_tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
}

SyncSession::~SyncSession() = default;

void SyncSession::setCaFile(const QString& path)
{
    if (!path.isEmpty() && !m_tls.addCaCertificates(path))
        qCWarning(lcSync) << "No CA certificate could be read from" << path;
}

void SyncSession::fail(const QString& error)
{
    if (values.SessionError.isEmpty())
        values.SessionError = error;
}

void SyncSession::RunSyncSession()
{
    if (m_busy) {
        values.CancelRequested = true;
        return;
    }
    m_busy = true;
    values.CancelRequested = false;
    values.NothingMore = false;
    values.SessionError.clear();
    m_reportSilent = false;
    m_view.clearReport();
    m_view.sessionStarted();
    values.SessionKey.clear();
    values.LastAnchorSent.clear();
    ++values.SessionCounter;
    values.MessageNumber = 0;
    m_state.UidToLuid.clear();
    values.SendCredentials = true;
    m_exchange.sessionGroup = sessionGroup;
    try {
        runSteps();
    } catch (const TableError& error) {
        qCWarning(lcSync) << "The session was interrupted:" << error.message();
        fail(QStringLiteral("SyncML protocol error"));
    } catch (const std::exception& error) {
        qCWarning(lcSync) << "The session was interrupted:" << error.what();
        fail(QStringLiteral("SyncML protocol error"));
    }
    endSession();
}

void SyncSession::runSteps()
{
    const struct {
        const QString& text;
        const char* missing;
        const char* field;
    } required[] = {{values.SessionHost, "Insert host address", "host"},
                    {values.SessionUser, "Insert user ID", "user"},
                    {values.SessionPassword, "Insert password", "password"},
                    {values.SessionDatabase, "Insert database name", "database"}};
    for (const auto& check : required) {
        if (check.text.trimmed().isEmpty()) {
            m_view.showMessage(TranslateText(QString::fromLatin1(check.missing)));
            m_view.focusField(QString::fromLatin1(check.field));
            m_reportSilent = true;
            return;
        }
    }
    values.SessionHostUrl = values.TargetUri = values.SessionHost;
    values.MessageCounter = 0;
    // The counter is kept with the settings, which reach their file only when the program
    // closes; a program that ended before that has LUIDs and anchors in the state file beyond
    // the counter read back, and giving them out again would tie two contacts to one LUID.
    values.ItemCounter = std::max(values.ItemCounter, m_state.HighestItemNumber() + 1);

    // The first message: device information and the Alert with the anchors.
    m_builder.BeginMessage();
    m_builder.AddGetDevInf();
    m_builder.AddPutDevInf();
    values.SlowSync = m_state.GetSyncState(QStringLiteral("SyncMLen"), anchorKey(values, "NEXTrecebido=")).isEmpty() ||
                      slowSyncChecked;
    values.LastAnchorSent = m_state.GetSyncState(QStringLiteral("SyncMLen"), anchorKey(values, "NEXTenviado="));
    std::optional<QString> last;
    if (!values.SlowSync && !values.LastAnchorSent.isEmpty())
        last = values.LastAnchorSent;
    ++values.ItemCounter;
    const QString nextAnchor = QString::number(values.ItemCounter);
    m_builder.AddAlert(values.SlowSync ? QStringLiteral("201") : QStringLiteral("200"), last, nextAnchor);
    if (!SendMessage())
        return;

    values.LastSyncTime = m_state.GetSyncState(QStringLiteral("SyncMLda"), values.ServerUri + QStringLiteral("+lastsync="));
    const QString headerStatus = m_builder.AnswerText({QStringLiteral("SyncBody"), QStringLiteral("Status"), QStringLiteral("Data")});
    if (headerStatus != QLatin1String("212") && headerStatus != QLatin1String("201")) {
        qCWarning(lcSync) << "The server refused the session; its status:" << headerStatus;
        m_view.showMessage(TranslateText(QStringLiteral("Error from server (check user and password)")));
        m_reportSilent = true;
        return;
    }
    values.SessionKey = values.SessionHost + QLatin1Char(':') + values.SessionUser;
    values.SendCredentials = headerStatus == QLatin1String("201");
    const QString respUri = m_builder.AnswerText({QStringLiteral("SyncHdr"), QStringLiteral("RespURI")});
    if (!respUri.isEmpty())
        values.TargetUri = respUri;

    // A server that has lost track of this side (a session of ours cut short, say) answers a
    // two-way Alert with a slow one. Every contact must then go, so that the server can match
    // them with its items: otherwise it sends back as new each contact it cannot match.
    if (!values.SlowSync &&
        m_builder.AnswerText({QStringLiteral("SyncBody"), QStringLiteral("Alert"), QStringLiteral("Data")}) ==
            QLatin1String("201")) {
        qCInfo(lcSync) << "The server asks for a slow sync";
        values.SlowSync = true;
    }

    // The server's largest message; the contacts go in as many messages as that takes.
    const qint64 serverLimit = m_builder.AnswerText({QStringLiteral("SyncHdr"), QStringLiteral("Meta"), QStringLiteral("MaxMsgSize")}).toLongLong();
    const qint64 room = serverLimit > 0 ? std::max<qint64>(serverLimit - MessageMargin, MessageMargin) : 0;

    // The second message: the answers and the contacts to send.
    m_builder.BeginMessage();
    m_exchange.beginApplying();
    m_builder.AnswerServerCommands(m_exchange);
    const QString refused = m_exchange.endApplying();
    if (!refused.isEmpty())
        fail(receivedNotSaved(refused));
    const QList<SyncContactExchange::OutgoingCommand> commands = m_exchange.ChooseSyncCommands();
    qsizetype next = 0;
    for (bool first = true;; first = false) {
        if (!first) {
            m_builder.BeginMessage();
            m_exchange.beginApplying();
            m_builder.AnswerServerCommands(m_exchange);
            const QString notSaved = m_exchange.endApplying();
            if (!notSaved.isEmpty()) {
                fail(receivedNotSaved(notSaved));
                return;
            }
            m_view.letEventsThrough();
        }
        QDomElement sync = m_builder.BeginSync();
        qint64 size = 0;
        for (; next < commands.size(); ++next) {
            const qint64 itemSize = commands[next].vcard.toUtf8().size() + CommandOverhead;
            if (room > 0 && size > 0 && size + itemSize > room)
                break;
            m_exchange.addCommand(sync, commands[next]);
            size += itemSize;
        }
        const bool last = next >= commands.size();
        if (!SendMessage(last) || !values.SessionError.isEmpty())
            return;
        if (last)
            break;
    }

    for (int pass = 0;; ++pass) {
        values.NothingMore = true;
        m_builder.BeginMessage();
        m_exchange.beginApplying();
        m_builder.AnswerServerCommands(m_exchange);
        const QString notSaved = m_exchange.endApplying();
        if (!notSaved.isEmpty())
            fail(receivedNotSaved(notSaved));
        // A server whose answer does not fit in the message size we announced sends it in
        // parts, the last one with Final; until then it waits to be asked for the next.
        const bool serverPackageEnded = m_builder.AnswerIsFinal();
        if (!serverPackageEnded) {
            values.NothingMore = false;
            m_builder.AddNextMessageAlert();
        }
        if (pass == 0)
            m_exchange.AddUnconfirmedMaps();
        const int maps = m_builder.AddMap();
        if (maps > 0)
            m_view.addReportLine(TranslateText(QStringLiteral("Maps sent = ")) + QString::number(maps));
        m_view.letEventsThrough();
        if (values.CancelRequested || !values.SessionError.isEmpty() || values.NothingMore)
            break;
        if (pass >= MessageLimit) {
            qCWarning(lcSync) << "The server went on past" << MessageLimit << "messages";
            fail(TranslateText(QStringLiteral("Error from server")) + QStringLiteral(" (") +
                 TranslateText(QStringLiteral("the session does not end")) + QLatin1Char(')'));
            break;
        }
        if (!SendMessage(serverPackageEnded))
            break;
    }
    // The next session's Last must be the Next this one sent: the server compares the two, and
    // any other value makes it fall back to a slow sync that sends every item again.
    m_state.SetSyncState(QStringLiteral("SyncMLen"), anchorKey(values, "NEXTenviado="), nextAnchor);
}

void SyncSession::endSession()
{
    m_busy = false;
    if (rebuildIndexes)
        rebuildIndexes();
    m_view.sessionEnded();
    if (m_reportSilent)
        return;
    if (values.NothingMore && values.SessionError.isEmpty() && !values.CancelRequested) {
        values.LastSyncTime = m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        m_state.SetSyncState(QStringLiteral("SyncMLda"), values.ServerUri + QStringLiteral("+lastsync="), values.LastSyncTime);
        m_exchange.MapsConfirmed();
    }
    // What the session did is kept now, not only when the program closes: a program ended
    // before then would otherwise meet the server's changes again as new items next time.
    keepState();
    if (!values.SessionError.isEmpty()) {
        const QString error = TranslateText(values.SessionError);
        m_view.showMessage(error);
        m_view.addReportLine(error);
    } else if (values.CancelRequested) {
        m_view.addReportLine(TranslateText(QStringLiteral("Canceled by the user")));
    } else if (values.NothingMore) {
        m_view.addReportLine(TranslateText(QStringLiteral("Synchronization was successful.")));
    }
}

bool SyncSession::keepState()
{
    QString error;
    if (m_state.SaveSyncState(&error))
        return true;
    fail(TranslateText(QStringLiteral("The synchronization state could not be saved:")) +
         QLatin1Char(' ') + error);
    return false;
}

bool SyncSession::SendMessage(bool final)
{
    if (values.CancelRequested)
        return false;
    // The maps a message announces are on disk before the server can act on them.
    if (!keepState())
        return false;
    m_state.RebuildLuidMap(values.hostPart());
    const QByteArray body = m_builder.FinishMessage(final);

    // Every message goes to the address the server gave last (its RespURI), which names the
    // session it belongs to.
    QString address = values.TargetUri;
    if (values.SessionPort == 443)
        address.replace(QLatin1String("http://"), QLatin1String("https://"));
    const QUrl url(address);
    QNetworkRequest request(url);
    request.setSslConfiguration(m_tls);
    request.setTransferTimeout(ReadTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/vnd.syncml+xml"));
    request.setRawHeader("Accept", "application/vnd.syncml+xml");
    request.setRawHeader("Accept-Charset", "utf-8");
    request.setRawHeader("Content-Encoding", "utf-8");
    request.setRawHeader("Accept-Language", "en");
    request.setRawHeader("Cache-Control", "private");
    request.setRawHeader("Connection", "close");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Veltrano Contact Manager"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkReply* reply = m_network->post(request, body);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, &tooLarge](qint64 received, qint64 total) {
                         if (received > AnswerLimit || total > AnswerLimit) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            qCWarning(lcSync) << "Secure channel:" << error.errorString();
    });
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        reply, [](QNetworkReply* r) { r->deleteLater(); });

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray answer = tooLarge ? QByteArray() : reply->readAll();
    if (recordExchange)
        recordExchange(body, answer);
    if (tooLarge) {
        qCWarning(lcSync) << "An answer larger than" << AnswerLimit << "bytes was refused";
        fail(TranslateText(QStringLiteral("Error from server")) + QStringLiteral(" (") +
             TranslateText(QStringLiteral("the answer is too large")) + QLatin1Char(')'));
        return false;
    }
    if (!status.isValid()) {
        qCWarning(lcSync) << "No answer from" << url.host() << ":" << reply->errorString();
        fail(QStringLiteral("Connection to server failed"));
        return false;
    }
    const int code = status.toInt();
    if (code == 500) {
        fail(values.authenticated() ? QStringLiteral("Error from server")
                                    : QStringLiteral("Error from server (check user and password)"));
        return false;
    }
    if (code != 200) {
        const QString line = QString::number(code) + QLatin1Char(' ') +
                             reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        fail(TranslateText(QStringLiteral("Error from server")) + QStringLiteral(" (") + line + QLatin1Char(')'));
        return false;
    }
    if (answer.isEmpty()) {
        fail(QStringLiteral("Empty answer from server"));
        return false;
    }
    QString why;
    if (!m_builder.ReadAnswer(answer, &why)) {
        // Nothing of an answer that cannot be read is applied: the tables and the state stay
        // as they were before it.
        qCWarning(lcSync) << "The server's answer is not well-formed XML:" << why;
        fail(TranslateText(QStringLiteral("Error from server")) + QStringLiteral(" (") +
             TranslateText(QStringLiteral("the answer is not well-formed")) + QLatin1Char(')'));
        return false;
    }
    if (values.SessionPort == 443 && reply->url().scheme() != QLatin1String("https")) {
        values.SessionPort = 80;
        m_view.showMessage(TranslateText(QStringLiteral("Server does not handle secure connections")));
        m_view.secureUnchecked();
    }
    return true;
}
