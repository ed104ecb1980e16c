#pragma once

#include <QString>
#include <QStringList>

// Where the look-ups go: "address" or "address:port" of a name server, or empty for the
// system's own resolver configuration.
struct NameServer {
    QString address;
    quint16 port = 53;
    static NameServer parse(const QString& text);
};

struct MailExchangerLookup {
    QStringList servers; // IPv4 addresses to try, in order
    QString error;       // why the look-up failed; empty when it answered
};

// The mail servers of `domain`: its MX records by preference (answer order among equals),
// each exchanger's address looked up on the same server; when the domain has no MX record,
// its own A records. Blocks for at most `timeoutSeconds` per question (two tries each):
// call it away from the user-interface thread.
MailExchangerLookup FindMailExchangers(const QString& domain, const NameServer& server,
                                       int timeoutSeconds);
