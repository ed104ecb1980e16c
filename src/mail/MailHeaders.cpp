/*
 * Turns user-typed text into header values. OneHeaderLine blanks out line breaks and control
 * characters. EncodedHeaderText keeps printable ASCII as it is and otherwise splits the UTF-8 into
 * Base64 encoded words. MailboxHeaderText picks the plainest form a display name can take without
 * being misread: bare words, a quoted string, or encoded words.
 */
#include "MailHeaders.h"

namespace {

// True for empty text too; a tab counts as not printable.
bool isPrintableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// The characters an unquoted word of a display name may hold.
bool isAtomText(const QString& text)
{
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~ ");
    for (QChar c : text)
        if (!c.isLetterOrNumber() && !specials.contains(c))
            return false;
    return !text.trimmed().isEmpty();
}

} // namespace

QString OneHeaderLine(const QString& text)
{
    QString line = text;
    // Each replaced character becomes exactly one blank, so the length never changes: C0 controls
    // (CR, LF and tab among them), DEL, and the Unicode line and paragraph separators.
    for (QChar& c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    return line;
}

QByteArray EncodedHeaderText(const QString& text)
{
    const QString line = OneHeaderLine(text);
    // Printable ASCII stands as it is, unless it could be read as an encoded word.
    if (isPrintableAscii(line) && !line.contains(QStringLiteral("=?")))
        return line.toLatin1();
    // 75 characters less "=?UTF-8?B?" and "?=" leave 63 for Base64: 45 bytes of UTF-8.
    constexpr qsizetype MaxBytes = 45;
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < line.size();) {
        // A surrogate pair moves as one character, so a word never ends inside it. With 3-byte
        // characters a word holds 15 (45 bytes), and the 16th would make 48, so it starts the next
        // word; since the chunk begins empty, no word is ever empty.
        const qsizetype length = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray character = line.mid(i, length).toUtf8();
        if (chunk.size() + character.size() > MaxBytes) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += character;
        i += length;
    }
    if (!chunk.isEmpty())
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join(' ');
}

QByteArray MailboxHeaderText(const MailRecipient& recipient)
{
    const QByteArray address = OneHeaderLine(recipient.address).toLatin1();
    const QString name = OneHeaderLine(recipient.name).trimmed();
    if (name.isEmpty())
        return address;
    QByteArray phrase;
    if (!isPrintableAscii(name) || name.contains(QStringLiteral("=?")))
        phrase = EncodedHeaderText(name);
    else if (isAtomText(name))
        phrase = name.toLatin1();
    else {
        QString quoted = name;
        // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes
        // are not doubled again; "J. Smith" lands here because '.' is not an atom character.
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        phrase = '"' + quoted.toLatin1() + '"';
    }
    return phrase + " <" + address + '>';
}
