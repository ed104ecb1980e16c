/*
 * Text utilities: reading tokens and integers, readable durations, sizes and timestamps, name
 * simplification, GUIDs and decoding of file bytes. Both integer readers share one scanner, whose
 * end position lets TakeInteger consume the text while FirstInteger leaves it alone. Decoding
 * first tries strict UTF-8, splitting large input at a line feed so the two halves decode in
 * parallel. If either half is invalid, it falls back to a per-byte Windows-1252 mapping.
 */
#include "TextHelpers.h"

#include "TranslateText.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <array>
#include <cstring>
#include <future>
#include <limits>
#include <optional>

namespace {

struct IntegerRead {
    int value = 0;
    qsizetype end = 0; // index after the number
};

// Example: "ab-12cd" skips to the "-", reads 12 and answers -12 with end 5, so TakeInteger leaves
// "cd". A sign with no digits after it answers 0 and is still consumed.
IntegerRead readInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && !(text[i] >= u'0' && text[i] <= u'9') && text[i] != u'+' &&
           text[i] != u'-')
        ++i;
    if (i == text.size())
        return {0, i};
    const bool negative = text[i] == u'-';
    if (text[i] == u'+' || negative)
        ++i;
    qint64 value = 0;
    bool outOfRange = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Once the value passes the int range it stops growing, but the loop keeps consuming
        // digits, so `end` still lies after the whole number.
        if (!outOfRange)
            value = value * 10 + (text[i].unicode() - u'0');
        outOfRange = outOfRange || value > std::numeric_limits<int>::max();
    }
    if (outOfRange)
        return {0, i}; // out of range reads as nothing numeric
    return {int(negative ? -value : value), i};
}

} // namespace

QString NextToken(QString& text, const QString& separator)
{
    // Example: "a,b,c" with "," answers "a" and leaves "b,c". An empty separator is treated as
    // absent.
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (at < 0) {
        QString token = text;
        text.clear();
        return token;
    }
    QString token = text.left(at);
    text.remove(0, at + separator.size());
    return token;
}

QString PaddedNumber(qint64 value, int width)
{
    // A negative width is clamped to 0, meaning no padding; a value wider than `width` is not cut.
    return QStringLiteral("%1").arg(value, std::max(width, 0));
}

int TakeInteger(QString& text)
{
    const IntegerRead read = readInteger(text);
    text.remove(0, read.end);
    return read.value;
}

int FirstInteger(QStringView text)
{
    return readInteger(text).value;
}

QString DurationText(qint64 seconds)
{
    // Example: 93605 seconds gives 1 day, 26 % 24 = 2 hours, 1560 % 60 = 0 minutes and 5 seconds.
    // Once a larger unit is shown, every smaller one follows even when it is 0.
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds / 3600 % 24;
    const qint64 minutes = seconds / 60 % 60;
    QString text;
    if (days > 0)
        text += QString::number(days) + TranslateText(QStringLiteral(" days"));
    if (hours != 0 || !text.isEmpty())
        text += u' ' + QString::number(hours) + TranslateText(QStringLiteral(" h."));
    if (minutes != 0 || !text.isEmpty())
        text += u' ' + QString::number(minutes) + TranslateText(QStringLiteral(" m."));
    return text + u' ' + QString::number(seconds % 60) + TranslateText(QStringLiteral(" sec."));
}

QString SizeText(qint64 bytes, const QString& unit)
{
    // Below 1024 the count is shown whole, without decimals or padding.
    if (bytes < 1024)
        return QString::number(bytes) + u' ' + unit;
    static const char* const prefixes[] = {" K", " M", " G", " T"};
    int step = 0;
    // Stops at the prefix below the first power the bytes do not reach: 1536 bytes stays at K and
    // prints "   1.5 K" followed by the unit. Sizes of 1024 T and more stay in T.
    while (step < 3 && bytes >= (qint64(1) << (10 * (step + 2))))
        ++step;
    const double divided = double(bytes) / double(qint64(1) << (10 * (step + 1)));
    return QStringLiteral("%1").arg(divided, 6, 'f', 1) + QLatin1String(prefixes[step]) + unit;
}

QString DateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return QStringLiteral("2000-01-01 10:10:10");
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SimplifyName(const QString& text)
{
    QString name = text;
    // Spaces are replaced before trimming, so spaces at the ends survive as "_"; only characters
    // below 32 are trimmed.
    name.replace(u' ', u'_');
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && name[begin].unicode() < 32)
        ++begin;
    while (end > begin && name[end - 1].unicode() < 32)
        --end;
    name = name.sliced(begin, end - begin);
    static const QString accented = QStringLiteral("áàãâäéèêëíìîïóòôõöúùûç");
    static const QString plain = QStringLiteral("aaaaaeeeeiiiiooooouuuc");
    // Only A-Z are lowered, and upper-case accented letters are left as they are. Example: "José
    // Á" gives "jose_Á".
    for (QChar& c : name) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
        else if (const qsizetype at = accented.indexOf(c); at >= 0)
            c = plain[at];
    }
    return name;
}

QString TailFrom(const QString& text, qsizetype position)
{
    // A position of 1 or less gives the whole text, and a position past the end gives an empty
    // text. Example: "abcdef" from 3 gives "cdef".
    return text.mid(std::max<qsizetype>(position, 1) - 1);
}

QString NewGuidText()
{
    // A random (version 4) identifier in capitals, as 8-4-4-4-12 hexadecimal digits. The
    // system generator behind QUuid::createUuid costs about a microsecond per call, which a
    // bulk import of contacts feels; the securely seeded global generator is as good for
    // identifiers.
    std::array<quint64, 2> random;
    QRandomGenerator::global()->fillRange(random.data(), random.size());
    std::array<uchar, 16> bytes;
    std::memcpy(bytes.data(), random.data(), bytes.size());
    // These two masks set the only fixed bits. The third group then starts with "4", and the
    // fourth starts with 8, 9, A or B.
    bytes[6] = uchar((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = uchar((bytes[8] & 0x3F) | 0x80); // the variant of RFC 4122
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    QChar* out = text.data();
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes go before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits:
        // exactly the 36 characters allocated.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = u'-';
        *out++ = Digits[bytes[i] >> 4];
        *out++ = Digits[bytes[i] & 0x0F];
    }
    return text;
}

namespace {

// From this many bytes on, the second half of a file is decoded on another thread. The cut
// follows a line feed, a byte UTF-8 never uses inside a character.
constexpr qsizetype DecodedInTwoFrom = 1 << 20;

std::optional<QString> decodedUtf8(QByteArrayView bytes, bool atStart)
{
    // The first piece drops a leading byte-order mark. The second piece converts one, so a U+FEFF
    // right after the cut stays in the text as it would in a single decode.
    QStringDecoder utf8(QStringDecoder::Utf8, atStart
                                                  ? QStringDecoder::Flag::Stateless
                                                  : QStringDecoder::Flag::Stateless |
                                                        QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    // Any invalid sequence rejects the whole piece, which sends the caller to the Windows-1252
    // path.
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodedUtf8SideBySide(QByteArrayView bytes)
{
    // The cut is the first line feed at or after the midpoint. Input under 1 MiB, or input with no
    // such line feed, is decoded in one go.
    const qsizetype cut =
        bytes.size() < DecodedInTwoFrom ? -1 : bytes.indexOf('\n', bytes.size() / 2);
    if (cut < 0)
        return decodedUtf8(bytes, true);
    // The second half runs on its own thread while this thread decodes the first; get() waits for
    // it before either result is used.
    auto second = std::async(std::launch::async, decodedUtf8, bytes.sliced(cut + 1), false);
    std::optional<QString> text = decodedUtf8(bytes.first(cut + 1), true);
    const std::optional<QString> secondText = second.get();
    // Both halves must be valid; one bad half makes the whole input fall back.
    if (!text || !secondText)
        return std::nullopt;
    text->append(*secondText);
    return text;
}

} // namespace

QString DecodeFileText(const QByteArray& bytes)
{
    if (std::optional<QString> text = decodedUtf8SideBySide(bytes))
        return *std::move(text);
    QString text;
    // Windows-1252 is Latin-1 apart from the printable characters it puts in 0x80-0x9F.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Each byte gives one character, so the text's length equals the byte count.
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Bytes below 0x80 and from 0xA0 up keep their own code point; only 0x80 to 0x9F go
        // through the table.
        text[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(high[byte - 0x80]) : QChar(byte);
    }
    return text;
}
