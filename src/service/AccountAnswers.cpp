/*
 * Builds the strings tied to an account from its name passed through SimplifyName, and reads two
 * service answers by plain text search rather than by parsing HTML.
 */
#include "AccountAnswers.h"

#include "TextHelpers.h"

QString AccountEmailAddress(const QString& userName, const QString& domain)
{
    return SimplifyName(userName) + QLatin1Char('@') + domain;
}

QString OnlineGroupFolder(const QString& userName, const QString& group)
{
    return QStringLiteral("VELTRANO:\\") + SimplifyName(userName) + QStringLiteral("\\Contacts\\") +
           group;
}

QString DeletedOnlineGroupFolder(const QString& userName, const QString& group)
{
    return QStringLiteral("VELTRANO:\\Deleted\\") + SimplifyName(userName) +
           QStringLiteral("\\Contacts\\") + group;
}

PasswordChangeAnswer readPasswordChangeAnswer(const QString& answer)
{
    // The marker is matched in an upper-cased copy, so "<body" counts too. Without a CRLF after
    // it, the text is read from the marker itself.
    const qsizetype body = answer.toUpper().indexOf(QLatin1String("<BODY"));
    if (body < 0)
        return {false, QStringLiteral("Not defined answer from server")};
    QString text = answer.mid(body);
    const qsizetype lineBreak = text.indexOf(QLatin1String("\r\n"));
    if (lineBreak >= 0)
        text = text.mid(lineBreak + 2);
    const qsizetype br = text.toUpper().indexOf(QLatin1String("<BR>"));
    if (br >= 0)
        text = text.left(br);
    text = text.trimmed();
    if (text.isEmpty())
        return {true, QString()};
    return {false, text};
}

QString createdObjectId(const QString& answer)
{
    const qsizetype created = answer.indexOf(QLatin1String("OBJECT CREATED"));
    // An answer that ends sooner gives an id shorter than 36 characters.
    return created < 0 ? QString() : answer.mid(created + 22, 36);
}
