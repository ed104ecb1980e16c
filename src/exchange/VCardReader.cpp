/*
 * Parses vCard text into cards. A file is read only under a size limit, and bytes with a NUL in
 * them are refused. The rest is unfolded into logical lines, each remembering where it began. Each
 * line is parsed into a property holding its group, its upper-case name, its parameters, and
 * either a decoded text value or binary bytes. Properties between BEGIN:VCARD and END:VCARD form
 * one card. Problems become translated sentences in the result rather than stopping the parse.
 * VCardProperty and VCard then unescape text, split components and find properties by name.
 */
#include "VCardReader.h"

#include "ExchangeLog.h"
#include "TextHelpers.h"
#include "TranslateText.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

namespace {

// Address books of many thousand cards with pictures stay far below this.
constexpr qint64 MaximumFileSize = 256 * 1024 * 1024;

// addParameter stores parameter names in upper case, so these constants match what it stores.
const QString Type = QStringLiteral("TYPE");
const QString Encoding = QStringLiteral("ENCODING");
const QString Charset = QStringLiteral("CHARSET");

struct LogicalLine {
    QByteArray text;
    int lineNumber = 0; // of its first physical line, from 1
};

// Only the part before the first colon (the name and parameters) is searched, so a value that
// contains the word does not count.
bool isQuotedPrintable(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    const QByteArray head = (colon < 0 ? line : line.left(colon)).toUpper();
    return head.contains("QUOTED-PRINTABLE");
}

// Joins folded lines (a line starting with a space or a tab continues the one before) and the
// soft line breaks of quoted-printable values (a line ending in "=").
QList<LogicalLine> unfold(const QByteArray& bytes)
{
    QList<LogicalLine> lines;
    // Splitting on '\n' and dropping a trailing '\r' reads both LF and CRLF files.
    const QList<QByteArray> physical = bytes.split('\n');
    bool softBreak = false;
    for (int number = 0; number < physical.size(); ++number) {
        QByteArray line = physical[number];
        if (line.endsWith('\r'))
            line.chop(1);
        // The soft-break check comes first. A line after a quoted-printable "=" is joined with its
        // leading space kept, whereas a folded line loses its first space or tab.
        if (softBreak && !lines.isEmpty()) {
            lines.last().text.chop(1); // the "=" of the soft break
            lines.last().text += line;
        } else if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            lines.last().text += line.mid(1);
        } else if (line.trimmed().isEmpty()) {
            softBreak = false;
            continue;
        } else {
            // Stores the 1-based number of the line, which is used in problem messages.
            lines.append({line, number + 1});
        }
        const QByteArray& current = lines.last().text;
        // Checked again after every join, so a value with several soft breaks keeps joining.
        softBreak = current.endsWith('=') && isQuotedPrintable(current);
    }
    return lines;
}

// Splits at the separator outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator)
{
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    // The quotes stay in the parts, and unquoted removes them later. For example, TYPE="a;b";X
    // split at ';' gives TYPE="a;b" and X. Empty text still gives one empty part.
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

// The first colon that is not inside double quotes separates the name and parameters from the
// value. The result is -1 when there is none.
qsizetype colonOutsideQuotes(const QByteArray& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

QString unquoted(const QByteArray& value)
{
    // Trims the value and removes one pair of enclosing double quotes.
    QByteArray text = value.trimmed();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.mid(1, text.size() - 2);
    return QString::fromUtf8(text);
}

// A vCard 2.1 parameter without a name is an encoding or a type.
QString bareParameterName(const QString& word)
{
    // For example, TEL;HOME;VOICE gives TYPE=HOME and TYPE=VOICE, while a bare QUOTED-PRINTABLE
    // gives ENCODING. Known encodings match in any case.
    static const QStringList encodings = {QStringLiteral("QUOTED-PRINTABLE"),
                                          QStringLiteral("BASE64"), QStringLiteral("8BIT"),
                                          QStringLiteral("7BIT"), QStringLiteral("B")};
    return encodings.contains(word.toUpper()) ? Encoding : Type;
}

void addParameter(VCardProperty& property, const QByteArray& parameter)
{
    const qsizetype equals = parameter.indexOf('=');
    if (equals < 0) {
        const QString word = unquoted(parameter);
        if (!word.isEmpty())
            property.parameters.append({bareParameterName(word), word});
        return;
    }
    // Each value in a comma list becomes its own parameter, so TYPE=work,voice gives two entries.
    // Values keep their case, and types() upper-cases them.
    const QString name = QString::fromUtf8(parameter.left(equals).trimmed()).toUpper();
    for (const QByteArray& value : splitOutsideQuotes(parameter.mid(equals + 1), ',')) {
        // vCard 4.0 also quotes a whole type list: TYPE="work,voice".
        const QString text = unquoted(value);
        // Only TYPE is split again inside quotes. Any other quoted value that holds commas stays
        // whole.
        const QStringList values = name == Type ? text.split(QLatin1Char(',')) : QStringList{text};
        for (const QString& one : values)
            property.parameters.append({name, one});
    }
}

QByteArray decodeQuotedPrintable(const QByteArray& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "=" followed by two hex digits becomes that byte, for example "=3D" becomes "=". Any
        // other "=" is copied as it is.
        if (text[i] == '=' && i + 2 < text.size()) {
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                bytes += char(code);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

// An unknown character set name is logged, and the value is then decoded as if it had none.
QString decodeText(const QByteArray& bytes, const QString& charset)
{
    if (charset.isEmpty())
        return DecodeFileText(bytes);
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid()) {
        qCWarning(lcExchange) << "A vCard names the unknown character set" << charset;
        return DecodeFileText(bytes);
    }
    return decoder.decode(bytes);
}

std::optional<VCardProperty> parseProperty(const QByteArray& line)
{
    const qsizetype colon = colonOutsideQuotes(line);
    // Returns nothing when there is no colon, or when the line starts with one and so has no name.
    if (colon <= 0)
        return std::nullopt;
    VCardProperty property;
    const QList<QByteArray> head = splitOutsideQuotes(line.left(colon), ';');
    QString name = QString::fromUtf8(head.first().trimmed());
    // The name after the last dot is the property: "item1.EMAIL" gives group "item1" and name
    // "EMAIL".
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) {
        property.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    property.name = name.toUpper();
    for (qsizetype i = 1; i < head.size(); ++i)
        addParameter(property, head[i]);

    const QByteArray raw = line.mid(colon + 1);
    const QString encoding = property.parameter(Encoding).toUpper();
    // A base64 value goes to binary and leaves value empty. It is never decoded as text.
    if (encoding == QLatin1String("BASE64") || encoding == QLatin1String("B")) {
        property.binary = QByteArray::fromBase64(raw.trimmed());
        return property;
    }
    const QByteArray bytes =
        encoding == QLatin1String("QUOTED-PRINTABLE") ? decodeQuotedPrintable(raw) : raw;
    // The character set applies to the bytes left once the quoted-printable escapes are decoded,
    // so decoding runs in that order.
    property.value = decodeText(bytes, property.parameter(Charset));
    return property;
}

// \n or \N becomes a newline, and any other escaped character stands for itself (\, \; \\). A lone
// backslash at the end is kept.
QString unescaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[++i];
            result += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(u'\n') : next;
        } else {
            result += text[i];
        }
    }
    return result;
}

QString lineProblem(const char* text, int lineNumber)
{
    return TranslateText(QString::fromLatin1(text)) + QString::number(lineNumber);
}

} // namespace

// Answers the first parameter with that exact name, or empty text. Callers pass upper-case names.
QString VCardProperty::parameter(const QString& parameterName) const
{
    for (const auto& [name, value] : parameters)
        if (name == parameterName)
            return value;
    return {};
}

QStringList VCardProperty::types() const
{
    QStringList result;
    for (const auto& [name, value] : parameters)
        if (name == Type)
            result << value.toUpper();
    return result;
}

// Both sides are upper-cased, so the case of either does not matter.
bool VCardProperty::hasType(const QString& type) const
{
    return types().contains(type.toUpper());
}

QString VCardProperty::text() const
{
    return unescaped(value);
}

// Splits at semicolons that are not escaped, and only then unescapes each part, so "a\;b;c" gives
// "a;b" and "c". An escape is copied as a pair so that its ';' does not split.
QStringList VCardProperty::components() const
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            part += value[i];
            part += value[++i];
        } else if (value[i] == QLatin1Char(';')) {
            parts << unescaped(part);
            part.clear();
        } else {
            part += value[i];
        }
    }
    parts << unescaped(part);
    return parts;
}

// Answers the first property with that upper-case name, or null when there is none.
const VCardProperty* VCard::property(const QString& name) const
{
    for (const VCardProperty& property : properties)
        if (property.name == name)
            return &property;
    return nullptr;
}

QList<const VCardProperty*> VCard::all(const QString& name) const
{
    QList<const VCardProperty*> found;
    for (const VCardProperty& property : properties)
        if (property.name == name)
            found << &property;
    return found;
}

// Answers FN when it is not blank. Otherwise it joins N as prefixes, given, additional, family and
// suffixes, so "Doe;John;;Dr.;" gives "Dr. John Doe". It answers empty text when the card has
// neither.
QString VCard::displayName() const
{
    if (const VCardProperty* fn = property(QStringLiteral("FN"));
        fn && !fn->text().trimmed().isEmpty())
        return fn->text().trimmed();
    const VCardProperty* n = property(QStringLiteral("N"));
    if (!n)
        return {};
    // N is family; given; additional; prefixes; suffixes.
    const QStringList parts = n->components();
    QStringList ordered;
    for (const int index : {3, 1, 2, 0, 4})
        if (index < parts.size() && !parts[index].trimmed().isEmpty())
            ordered << parts[index].trimmed();
    return ordered.join(QLatin1Char(' '));
}

// The preferred address is one with TYPE=PREF (3.0) or a PREF parameter (4.0). Without one, the
// first address is used, and empty text when the card has no EMAIL.
QString VCard::email() const
{
    const QList<const VCardProperty*> emails = all(QStringLiteral("EMAIL"));
    for (const VCardProperty* email : emails)
        if (email->hasType(QStringLiteral("PREF")) ||
            !email->parameter(QStringLiteral("PREF")).isEmpty())
            return email->text().trimmed();
    return emails.isEmpty() ? QString() : emails.first()->text().trimmed();
}

VCardFile ParseVCards(const QByteArray& bytes)
{
    VCardFile file;
    // Text holds no NUL bytes; this is a picture, a program or an archive.
    if (bytes.contains('\0')) {
        file.problems << TranslateText(QStringLiteral("The file is not a vCard file."));
        return file;
    }
    std::optional<VCard> card;
    int cardStart = 0;
    for (const LogicalLine& line : unfold(bytes)) {
        const std::optional<VCardProperty> property = parseProperty(line.text);
        if (!property) {
            // An unreadable line outside a card is skipped silently. Inside a card it is reported,
            // and the card is kept.
            if (card)
                file.problems << lineProblem("A line of a card cannot be read, line ",
                                             line.lineNumber);
            continue;
        }
        // BEGIN and END count only with the value VCARD, in any case and with spaces trimmed. Any
        // other BEGIN inside a card is stored as an ordinary property.
        const bool vcard =
            property->text().trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
        if (property->name == QLatin1String("BEGIN") && vcard) {
            // A second BEGIN before the END drops the unfinished card and reports the line it
            // started on.
            if (card)
                file.problems << lineProblem("A card without its end was left out, line ",
                                             cardStart);
            card = VCard{};
            cardStart = line.lineNumber;
        } else if (!card) {
            continue; // outside any card
        } else if (property->name == QLatin1String("END") && vcard) {
            // BEGIN and END are not stored, and the other properties keep the order they had in
            // the card.
            file.cards << *card;
            card.reset();
        } else {
            // Some writers put the version in their locale's form, with a decimal comma.
            if (property->name == QLatin1String("VERSION"))
                card->version = property->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
            card->properties << *property;
        }
    }
    if (card)
        file.problems << lineProblem("A card without its end was left out, line ", cardStart);
    // Makes sure that a result with no cards always has at least one problem, which VCardImport
    // shows to the user.
    if (file.cards.isEmpty() && file.problems.isEmpty())
        file.problems << TranslateText(QStringLiteral("The file holds no vCard."));
    return file;
}

VCardFile ReadVCardFile(const QString& path)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        VCardFile file;
        file.problems << TranslateText(QStringLiteral("The address book cannot be read:")) +
                             QLatin1Char(' ') + path + QStringLiteral(" (") + input.errorString() +
                             QLatin1Char(')');
        return file;
    }
    // The size is checked before anything is read into memory.
    if (input.size() > MaximumFileSize) {
        VCardFile file;
        file.problems << TranslateText(
            QStringLiteral("The file is too large to be an address book."));
        return file;
    }
    return ParseVCards(input.readAll());
}
