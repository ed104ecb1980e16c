/*
 * Builds a mailto URL that holds the developers' address, a display name and a subject, and hands
 * it to the desktop's mail handler. It also wraps that call in a link-styled label that composes a
 * new message on each click.
 */
#include "DeveloperMail.h"

#include "ClickableLabel.h"
#include "ProgramAddresses.h"
#include "UiLog.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

void ComposeMessageToDevelopers(const QString& subject, const QString& recipientName)
{
    QUrl message(QStringLiteral("mailto:"));
    // The path takes the form "Name <address>", so the mail program shows the recipient's name
    // beside the address.
    message.setPath(recipientName + QStringLiteral(" <") + ProgramAddresses::DeveloperAddress +
                    QLatin1Char('>'));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    message.setQuery(query);
    // openUrl returns false when nothing accepts the mailto scheme; the failure is only logged,
    // and the caller gets no result.
    if (!QDesktopServices::openUrl(message))
        qCWarning(lcUi) << "No mail program took the message to" << ProgramAddresses::DeveloperAddress;
}

ClickableLabel* DeveloperMailLabel(const char* objectName, const QString& caption,
                                   const QString& subject, const QString& recipientName,
                                   QWidget* parent)
{
    auto* label = new ClickableLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setCursor(Qt::PointingHandCursor);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    // subject and recipientName are captured by value, so the lambda does not depend on the
    // caller's strings. The label is also the context object, so the connection ends when the
    // label is destroyed.
    QObject::connect(label, &ClickableLabel::clicked, label, [subject, recipientName] {
        ComposeMessageToDevelopers(subject, recipientName);
    });
    return label;
}
