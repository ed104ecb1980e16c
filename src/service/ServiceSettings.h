#pragma once

#include <QString>
#include <QUrl>

// Where the online service is and which certificates the client trusts besides the system's.
// The settings file's 21 lines are fixed, so these live beside it in "OnlineService.ini":
//   [Service]
//   Domain=veltrano.com          the service's domain (a port may follow it)
//   WebHost=www.veltrano.com     the host of its web site
//   CaFile=/path/to/ca.pem       an extra trusted CA certificate file (PEM), for a private CA
//   MailDomain=veltrano.com      the domain of the account's mail addresses (the domain's host)
//   NameServer=192.0.2.53:53     the name server that finds the mail servers (the system's)
//   SmtpPort=25                  the port of those mail servers
struct ServiceSettings {
    static inline const QString FileName = QStringLiteral("OnlineService.ini");
    static inline const QString DefaultDomain = QStringLiteral("veltrano.com");

    QString domain = DefaultDomain;
    QString webHost = QStringLiteral("www.") + DefaultDomain;
    QString caFile;
    QString mailDomain; // empty: the host of `domain`
    QString nameServer; // "address[:port]"; empty: the system's resolver
    int smtpPort = 25;

    // The domain of the account's mail addresses.
    QString accountMailDomain() const;

    // The request page every form request goes to.
    QUrl requestUrl() const;
    // The service's own address, the base of its SyncML server.
    QUrl baseUrl() const;
    // The web site, opened in the desktop's browser.
    QUrl webSiteUrl(const QString& path = {}) const;
};

// The settings of the program directory's "OnlineService.ini"; defaults where it is missing.
ServiceSettings readServiceSettings();
