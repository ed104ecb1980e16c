#include "ServiceSettings.h"

#include "ProgramDirectory.h"

#include <QSettings>

QUrl ServiceSettings::requestUrl() const
{
    return QUrl(QStringLiteral("https://") + domain + QStringLiteral("/dllFunctionAsp.html"));
}

QUrl ServiceSettings::baseUrl() const
{
    return QUrl(QStringLiteral("https://") + domain);
}

QUrl ServiceSettings::webSiteUrl(const QString& path) const
{
    return QUrl(QStringLiteral("https://") + webHost + QLatin1Char('/') + path);
}

QString ServiceSettings::accountMailDomain() const
{
    if (!mailDomain.isEmpty())
        return mailDomain;
    // The fallback takes the host of baseUrl, which leaves out any port: a Domain of
    // "example.org:8443" gives "example.org". When no host can be parsed, the raw domain is used.
    const QUrl url = baseUrl();
    return url.host().isEmpty() ? domain : url.host();
}

ServiceSettings readServiceSettings()
{
    const QSettings file(ProgramDirectory::filePath(ServiceSettings::FileName),
                         QSettings::IniFormat);
    ServiceSettings settings;
    settings.domain = file.value(QStringLiteral("Service/Domain"), settings.domain).toString();
    settings.webHost =
        file.value(QStringLiteral("Service/WebHost"), QStringLiteral("www.") + settings.domain)
            .toString();
    settings.caFile = file.value(QStringLiteral("Service/CaFile")).toString();
    settings.mailDomain = file.value(QStringLiteral("Service/MailDomain")).toString();
    settings.nameServer = file.value(QStringLiteral("Service/NameServer")).toString();
    settings.smtpPort = file.value(QStringLiteral("Service/SmtpPort"), 25).toInt();
    return settings;
}
