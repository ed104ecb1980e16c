/*
 * Runs the intranet HTTP server on libmicrohttpd with a thread per connection. handleRequest is
 * called several times for each request. The first call checks the method and Host and creates an
 * Exchange holding the path, headers and query parameters. Calls that carry body data feed the
 * form parser up to the size limit. The final call hands the Exchange to IntranetServer::answer,
 * which reads the session cookie, builds the page and adds the Server, Date and Expires headers,
 * plus Set-Cookie when a new session was made. requestCompleted deletes the Exchange.
 */
#include "IntranetServer.h"

#include "Clock.h"
#include "IntranetLog.h"
#include "IntranetPages.h"
#include "ProgramAddresses.h"

#include <QLocale>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>

// One request while it arrives: its parameters and whether its body was too large.
struct IntranetServer::Exchange {
    // Kept so that answer() can read the cookie and queue the response on this connection.
    MHD_Connection* connection = nullptr;
    IntranetRequest request;
    // Created only for POST; it appends the posted fields to request.entries after the query
    // parameters.
    MHD_PostProcessor* form = nullptr;
    qint64 bodyBytes = 0;
    // Once set, the rest of the body is consumed without being parsed, and the final call answers
    // 413.
    bool bodyTooLarge = false;
    ~Exchange()
    {
        if (form)
            MHD_destroy_post_processor(form);
    }
};

namespace {

QString headerOf(MHD_Connection* connection, const char* name)
{
    return QString::fromUtf8(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name));
}

// Query parameters in the order they were given; a parameter without "=" keeps its bare name.
MHD_Result collectParameter(void* entries, MHD_ValueKind, const char* key, const char* value)
{
    QString entry = QString::fromUtf8(key);
    if (value)
        entry += QLatin1Char('=') + QString::fromUtf8(value);
    static_cast<QStringList*>(entries)->append(entry);
    return MHD_YES;
}

// Posted form fields join the parameters; a field arrives in pieces when it is long.
MHD_Result collectFormField(void* exchangeData, MHD_ValueKind, const char* key, const char*,
                            const char*, const char*, const char* data, uint64_t offset,
                            size_t size)
{
    auto* exchange = static_cast<IntranetServer::Exchange*>(exchangeData);
    const QString piece = QString::fromUtf8(data, qsizetype(size));
    QStringList& entries = exchange->request.entries;
    // A later piece of the same field has an offset above 0 and is appended to the entry that the
    // field's first piece created.
    if (offset > 0 && !entries.isEmpty())
        entries.last() += piece;
    else
        entries.append(QString::fromUtf8(key) + QLatin1Char('=') + piece);
    return MHD_YES;
}

QByteArray httpDate(const QDateTime& time)
{
    // The C locale keeps the day and month abbreviations in English whatever the system locale is,
    // as HTTP dates need.
    return QLocale::c()
        .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
        .toLatin1();
}

// The "Date" (today at midnight) and "Expires" (a day ahead) values for this moment, made once
// a second per connection thread: turning local times into GMT is not cheap.
std::pair<QByteArray, QByteArray> dateHeaders(const QDateTime& now)
{
    // Each connection thread keeps its own cache, so no lock is needed; the values are recomputed
    // only when the whole second changes.
    thread_local qint64 second = -1;
    thread_local std::pair<QByteArray, QByteArray> values;
    if (const qint64 current = now.toSecsSinceEpoch(); current != second) {
        QDateTime today = now;
        // Today's local midnight, which httpDate converts to GMT.
        today.setTime(QTime(0, 0));
        values = {httpDate(today), httpDate(now.addDays(1))};
        second = current;
    }
    return values;
}

void releaseBody(void* body)
{
    delete static_cast<QByteArray*>(body);
}

MHD_Result send(MHD_Connection* connection, const IntranetAnswer& answer,
                const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    // The response shares the body's bytes, a picture's among them, until it is sent.
    auto* body = new QByteArray(answer.body);
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        size_t(body->size()), const_cast<char*>(body->constData()), releaseBody, body);
    if (!response) {
        delete body;
        return MHD_NO;
    }
    for (const auto& [name, value] : headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    if (!answer.contentType.isEmpty())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                                answer.contentType.constData());
    const MHD_Result queued = MHD_queue_response(connection, unsigned(answer.status), response);
    // This only drops this reference; the queued response lives until it is sent.
    MHD_destroy_response(response);
    return queued;
}

MHD_Result handleRequest(void* serverData, MHD_Connection* connection, const char* url,
                         const char* method, const char* version, const char* uploadData,
                         size_t* uploadSize, void** requestData)
{
    auto* server = static_cast<IntranetServer*>(serverData);
    auto* exchange = static_cast<IntranetServer::Exchange*>(*requestData);
    const bool isPost = std::strcmp(method, MHD_HTTP_METHOD_POST) == 0;
    // The first call for a request has no Exchange yet and carries no body.
    if (!exchange) {
        // Any method but GET, HEAD and POST is refused with 405 and an Allow header.
        if (!isPost && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 &&
            std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
            return send(connection, {405, {}, {}},
                        {{QByteArrayLiteral("Allow"), QByteArrayLiteral("GET, HEAD, POST")}});
        // HTTP/1.1 requires a Host header, so a request without one gets 400.
        if (std::strcmp(version, MHD_HTTP_VERSION_1_1) == 0 &&
            !MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST))
            return send(connection, {400, {}, {}}, {});
        exchange = new IntranetServer::Exchange;
        exchange->connection = connection;
        exchange->request.path = QString::fromUtf8(url);
        exchange->request.accept = headerOf(connection, MHD_HTTP_HEADER_ACCEPT);
        exchange->request.host = headerOf(connection, MHD_HTTP_HEADER_HOST);
        // Query parameters are collected now, before any body arrives, so entries always list them
        // ahead of form fields.
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, collectParameter,
                                  &exchange->request.entries);
        if (isPost)
            exchange->form =
                MHD_create_post_processor(connection, 4096, collectFormField, exchange);
        *requestData = exchange;
        // Returning without an answer makes the library call again with the body, or with none.
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        exchange->bodyBytes += qint64(*uploadSize);
        if (exchange->bodyBytes > IntranetServer::MaximumBodyBytes)
            exchange->bodyTooLarge = true;
        else if (exchange->form)
            MHD_post_process(exchange->form, uploadData, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    // The final call has no upload left to pass.
    if (exchange->bodyTooLarge)
        return send(connection, {413, {}, {}}, {});
    server->answer(*exchange);
    return MHD_YES;
}

void requestCompleted(void*, MHD_Connection*, void** requestData, MHD_RequestTerminationCode)
{
    // Runs however the request ended. The Exchange is null when an answer went out on the first
    // call (400 or 405), which delete accepts.
    delete static_cast<IntranetServer::Exchange*>(*requestData);
    *requestData = nullptr;
}

// The server's own complaints, at most ten a second, so that a flood of refused connections
// cannot flood the log too.
void logServerError(void*, const char* format, va_list arguments)
{
    static std::atomic<qint64> second{0};
    static std::atomic<int> count{0};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The first message of a new second resets the count, so at most ten are logged in any one
    // second.
    if (second.exchange(now) != now)
        count = 0;
    if (++count > 10)
        return;
    char message[512];
    // Longer messages are cut to fit the 512-byte buffer.
    std::vsnprintf(message, sizeof message, format, arguments);
    qCWarning(lcIntranet).noquote() << QString::fromLocal8Bit(message).trimmed();
}

} // namespace

int IntranetServer::portFromText(const QString& text)
{
    bool isInteger = false;
    const int port = text.toInt(&isInteger);
    // "8080" gives 8080 and "abc" gives 80. An integer out of range, such as 70000, passes through
    // and start() refuses it.
    return isInteger ? port : 80;
}

IntranetServer::IntranetServer(SavedContacts& contacts, const Clock& clock)
    : m_contacts(contacts), m_clock(clock), m_sessions(clock)
{
}

IntranetServer::~IntranetServer()
{
    stop();
}

void IntranetServer::setPassword(const QString& password)
{
    std::lock_guard lock(m_settingsMutex);
    m_password = password;
}

QString IntranetServer::start(const QString& address, int port)
{
    stop();
    // An out-of-range port is refused with the system's text for EINVAL before anything is bound.
    if (port < 0 || port > 65535)
        return QString::fromLocal8Bit(std::strerror(EINVAL));
    sockaddr_in6 ipv6{};
    sockaddr_in ipv4{};
    const QByteArray addressText = address.toLatin1();
    unsigned flags =
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG;
    const sockaddr* listenAddress = nullptr;
    // The address must be numeric: it is tried as IPv4, then as IPv6 (so "::1" adds MHD_USE_IPv6),
    // and a host name is refused with EINVAL.
    if (inet_pton(AF_INET, addressText.constData(), &ipv4.sin_addr) == 1) {
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(quint16(port));
        listenAddress = reinterpret_cast<const sockaddr*>(&ipv4);
    } else if (inet_pton(AF_INET6, addressText.constData(), &ipv6.sin6_addr) == 1) {
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(quint16(port));
        listenAddress = reinterpret_cast<const sockaddr*>(&ipv6);
        flags |= MHD_USE_IPv6;
    } else {
        return QString::fromLocal8Bit(std::strerror(EINVAL));
    }
    // The connection limits and idle timeout come from the class constants, and requestCompleted
    // is registered so that every Exchange is freed.
    m_daemon = MHD_start_daemon(
        flags, quint16(port), nullptr, nullptr, handleRequest, this, MHD_OPTION_EXTERNAL_LOGGER,
        logServerError, nullptr, MHD_OPTION_SOCK_ADDR, listenAddress, MHD_OPTION_CONNECTION_LIMIT,
        unsigned(ConnectionsInAll), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        unsigned(ConnectionsPerClient), MHD_OPTION_CONNECTION_TIMEOUT, unsigned(IdleSeconds),
        // Request line and headers must fit in this much memory; longer ones are refused.
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(32 * 1024), MHD_OPTION_THREAD_STACK_SIZE,
        size_t(512 * 1024), MHD_OPTION_NOTIFY_COMPLETED, requestCompleted, nullptr, MHD_OPTION_END);
    if (!m_daemon)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

void IntranetServer::stop()
{
    if (!m_daemon)
        return;
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

int IntranetServer::port() const
{
    if (!m_daemon)
        return 0;
    // Reports the port actually bound, which differs from the one asked for when start() was given
    // 0.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

void IntranetServer::answer(Exchange& exchange)
{
    // The session id is the cookie's value, and empty when the client sent none.
    const QByteArray sessionId = QByteArray(MHD_lookup_connection_value(
        exchange.connection, MHD_COOKIE_KIND, SessionCookie.constData()));
    QString sessionPassword = m_sessions.rememberedPassword(sessionId);
    // A copy of the remembered password, so that a change made while building the page can be
    // detected afterwards.
    const QString remembered = sessionPassword;
    QString password;
    {
        // setPassword may run on another thread while connection threads answer, so the password
        // is copied under the lock.
        std::lock_guard lock(m_settingsMutex);
        password = m_password;
    }
    const IntranetAnswer answer = AnswerIntranetRequest(
        exchange.request, {m_contacts, password, ProgramAddresses::ServiceDomain, sessionPassword});
    const auto [date, expires] = dateHeaders(m_clock.now());
    QList<std::pair<QByteArray, QByteArray>> headers{
        {QByteArrayLiteral("Server"), ServerSoftware.toLatin1()},
        {QByteArrayLiteral("Date"), date},
        {QByteArrayLiteral("Expires"), expires},
    };
    // The password is stored only when the page changed it. When the id the sessions answer
    // differs from the one the client sent, the client is given that id as a cookie.
    if (sessionPassword != remembered) {
        const QByteArray kept = m_sessions.remember(sessionId, sessionPassword);
        if (kept != sessionId)
            headers.append({QByteArrayLiteral("Set-Cookie"),
                            SessionCookie + '=' + kept + "; Path=/; HttpOnly; SameSite=Lax"});
    }
    // The connection thread cannot do more than log a failure to queue the answer.
    if (send(exchange.connection, answer, headers) != MHD_YES)
        qCWarning(lcIntranet) << "The answer to" << exchange.request.path << "could not be queued.";
}
