// The look-ups go through the C resolver library rather than QDnsLookup: the Qt of Debian 12
// asks a given name server on port 53 only, and the name server setting may name another port.
#include "MailExchangers.h"

#include "MailLog.h"

#include <QHostAddress>

#include <algorithm>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>

NameServer NameServer::parse(const QString& text)
{
    NameServer server;
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !trimmed.left(colon).contains(QLatin1Char(':'))) {
        bool ok = false;
        const uint port = trimmed.mid(colon + 1).toUInt(&ok);
        server.address = trimmed.left(colon);
        if (ok && port > 0 && port < 65536)
            server.port = quint16(port);
    } else {
        server.address = trimmed;
    }
    return server;
}

namespace {

// Owns one resolver state for its lifetime. The state is closed only when initialisation
// succeeded, and copying is deleted so it is never closed twice.
class Resolver {
public:
    Resolver(const NameServer& server, int timeoutSeconds)
    {
        m_ready = res_ninit(&m_state) == 0;
        if (!m_ready) {
            m_error = QStringLiteral("the resolver could not be prepared");
            return;
        }
        // retrans is the seconds allowed per try, at least 1, and retry allows 2 tries, matching
        // the bound FindMailExchangers states.
        m_state.retrans = std::max(1, timeoutSeconds);
        m_state.retry = 2;
        m_state.options |= RES_RECURSE;
        // An empty address keeps the system's configured name servers.
        if (server.address.isEmpty())
            return;
        QHostAddress address(server.address);
        bool isIpv4 = false;
        const quint32 ipv4 = address.toIPv4Address(&isIpv4);
        // nsaddr_list holds IPv4 socket addresses only, so any other address makes the resolver
        // unusable.
        if (!isIpv4) {
            m_ready = false;
            m_error = QStringLiteral("the name server is not an IPv4 address: ") + server.address;
            return;
        }
        sockaddr_in& target = m_state.nsaddr_list[0];
        target = {};
        target.sin_family = AF_INET;
        target.sin_port = htons(server.port);
        target.sin_addr.s_addr = htonl(ipv4);
        // With one entry, only the given server is asked.
        m_state.nscount = 1;
    }
    ~Resolver()
    {
        if (m_ready)
            res_nclose(&m_state);
    }
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

    bool ready() const { return m_ready; }
    QString error() const { return m_error; }

    struct Answer {
        bool failed = false;   // the server did not answer, or answered with an error
        bool noRecords = false; // the name or the record type does not exist
        QList<QPair<int, QString>> records; // preference (MX) or 0, and the host or address
    };

    // Sends one question and keeps only the answer records of the type asked; m_error holds the
    // message of the latest failing question.
    Answer ask(const QString& name, int type)
    {
        Answer answer;
        unsigned char buffer[8192];
        const QByteArray query = name.toUtf8();
        const int length =
            res_nquery(&m_state, query.constData(), ns_c_in, type, buffer, sizeof buffer);
        if (length < 0) {
            const int error = m_state.res_h_errno;
            // A missing name or type is an empty answer, not a failure, so the caller can fall
            // back.
            if (error == HOST_NOT_FOUND || error == NO_DATA)
                answer.noRecords = true;
            else {
                answer.failed = true;
                m_error = QStringLiteral("no answer from the name server about ") + name;
            }
            return answer;
        }
        ns_msg message;
        if (ns_initparse(buffer, length, &message) < 0) {
            answer.failed = true;
            m_error = QStringLiteral("an answer that cannot be read about ") + name;
            return answer;
        }
        for (int i = 0; i < ns_msg_count(message, ns_s_an); ++i) {
            ns_rr record;
            // Records of other types in the answer section are skipped.
            if (ns_parserr(&message, ns_s_an, i, &record) < 0 || ns_rr_type(record) != type)
                continue;
            // MX data is a two-byte preference followed by a possibly compressed host name, which
            // is expanded against the whole message.
            if (type == ns_t_mx && ns_rr_rdlen(record) > 2) {
                char host[NS_MAXDNAME];
                if (dn_expand(ns_msg_base(message), ns_msg_end(message), ns_rr_rdata(record) + 2,
                              host, sizeof host) < 0)
                    continue;
                answer.records.append({int(ns_get16(ns_rr_rdata(record))), QString::fromUtf8(host)});
            } else if (type == ns_t_a && ns_rr_rdlen(record) == 4) {
                char text[INET_ADDRSTRLEN];
                if (inet_ntop(AF_INET, ns_rr_rdata(record), text, sizeof text))
                    answer.records.append({0, QString::fromLatin1(text)});
            }
        }
        // This is set even when the answer held records, if none of them were usable.
        answer.noRecords = answer.records.isEmpty();
        return answer;
    }

private:
    struct __res_state m_state {};
    bool m_ready = false;
    QString m_error;
};

} // namespace

MailExchangerLookup FindMailExchangers(const QString& domain, const NameServer& server,
                                       int timeoutSeconds)
{
    MailExchangerLookup lookup;
    Resolver resolver(server, timeoutSeconds);
    if (!resolver.ready()) {
        lookup.error = resolver.error();
        return lookup;
    }
    // A failed MX question ends the look-up; only a definite absence of MX records falls back to
    // the domain's own A records.
    Resolver::Answer exchangers = resolver.ask(domain, ns_t_mx);
    if (exchangers.failed) {
        lookup.error = resolver.error();
        return lookup;
    }
    if (exchangers.noRecords) {
        const Resolver::Answer own = resolver.ask(domain, ns_t_a);
        if (own.failed || own.noRecords) {
            lookup.error = own.failed ? resolver.error()
                                      : QStringLiteral("no mail server and no address for ") + domain;
            return lookup;
        }
        for (const auto& record : own.records)
            lookup.servers << record.second;
        return lookup;
    }
    // stable_sort keeps answer order among equal preferences: preferences 20, 10, 10 give both 10
    // hosts in answer order, then the 20 host.
    std::stable_sort(exchangers.records.begin(), exchangers.records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& exchanger : exchangers.records) {
        // Each exchanger is looked up on the same resolver; a failure there costs only that
        // exchanger, which is logged as having no address.
        const Resolver::Answer addresses = resolver.ask(exchanger.second, ns_t_a);
        if (addresses.records.isEmpty())
            qCWarning(lcMail) << "The mail exchanger" << exchanger.second << "of" << domain
                              << "has no address";
        for (const auto& record : addresses.records)
            if (!lookup.servers.contains(record.second))
                lookup.servers << record.second;
    }
    // The error is set only when no exchanger had an address.
    if (lookup.servers.isEmpty())
        lookup.error = QStringLiteral("no address for the mail servers of ") + domain;
    return lookup;
}
