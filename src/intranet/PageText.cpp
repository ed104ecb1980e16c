/*
 * Escapes text for HTML or WML pages and percent-encodes values placed in link queries.
 */
#include "PageText.h"

#include <QUrl>

QString PageText(const QString& text, bool wml)
{
    QString escaped = text.toHtmlEscaped();
    // This runs after toHtmlEscaped, which leaves the apostrophe alone, so the "&" of "&#39;" is
    // not escaped again.
    escaped.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    if (wml)
        escaped.replace(QLatin1Char('$'), QLatin1String("$$"));
    return escaped;
}

QString QueryValue(const QString& text)
{
    // "/" also stays unencoded, besides ":" and "\".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, ":\\/"));
}
