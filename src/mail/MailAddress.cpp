/*
 * Validates a bare "local@domain" address part by part, and pulls the delivery domain out of a
 * looser address text.
 */
#include "MailAddress.h"

#include <QList>
#include <QStringView>

namespace {

bool isAtomCharacter(QChar c)
{
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    // ASCII only: letters outside a to z and A to Z are never atom characters.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || specials.contains(c);
}

bool isDotAtom(const QString& text)
{
    // Rules out empty parts and stray dots: "a.b" passes, while ".a", "a." and "a..b" do not.
    if (text.isEmpty() || text.startsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('.')) ||
        text.contains(QStringLiteral("..")))
        return false;
    for (QChar c : text)
        if (c != QLatin1Char('.') && !isAtomCharacter(c))
            return false;
    return true;
}

bool isDomainLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
        return false;
    for (QChar c : label)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            return false;
    return true;
}

} // namespace

bool IsPlainMailAddress(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || address.size() > 254)
        return false;
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (local.size() > 64 || !isDotAtom(local) || domain.isEmpty())
        return false;
    // A trailing or doubled dot in the domain yields an empty label, which fails.
    for (QStringView label : QStringView(domain).split(u'.'))
        if (!isDomainLabel(label))
            return false;
    return true;
}

QString MailDomainOf(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at < 0)
        return {};
    QString domain = address.mid(at + 1).toLower();
    domain = domain.left(domain.indexOf(QLatin1Char('>')) < 0 ? domain.size()
                                                                : domain.indexOf(QLatin1Char('>')));
    const qsizetype blank = domain.indexOf(QLatin1Char(' '));
    return blank < 0 ? domain : domain.left(blank);
}
