#pragma once

#include <QString>
#include <QUrl>

// Where the online service is and which certificates the client trusts besides the system's.
// The settings file's 21 lines are fixed, so these live beside it in "OnlineService.ini":
//   [Service]
//   Domain=veltrano.com          the service's domain (a port may follow it)
//   WebHost=www.veltrano.com     the host of its web site
//   CaFile=/path/to/ca.pem       an extra trusted CA certificate file (PEM), for a private CA
struct ServiceSettings {
    static inline const QString FileName = QStringLiteral("OnlineService.ini");
    static inline const QString DefaultDomain = QStringLiteral("veltrano.com");

    QString domain = DefaultDomain;
    QString webHost = QStringLiteral("www.") + DefaultDomain;
    QString caFile;

    // The request page every form request goes to.
    QUrl requestUrl() const;
    // The service's own address, the base of its SyncML server.
    QUrl baseUrl() const;
    // The web site, opened in the desktop's browser.
    QUrl webSiteUrl(const QString& path = {}) const;
};

// The settings of the program directory's "OnlineService.ini"; defaults where it is missing.
ServiceSettings readServiceSettings();
