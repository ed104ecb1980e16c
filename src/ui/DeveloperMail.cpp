#include "DeveloperMail.h"

#include "ProgramAddresses.h"
#include "UiLog.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

void ComposeMessageToDevelopers(const QString& subject, const QString& recipientName)
{
    QUrl message(QStringLiteral("mailto:"));
    message.setPath(recipientName + QStringLiteral(" <") + ProgramAddresses::DeveloperAddress +
                    QLatin1Char('>'));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    message.setQuery(query);
    if (!QDesktopServices::openUrl(message))
        qCWarning(lcUi) << "No mail program took the message to" << ProgramAddresses::DeveloperAddress;
}
