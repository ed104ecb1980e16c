/*
 * Folds a to z to upper case and writes UTF-16 text as bytes, one code unit at a time. The three
 * byte functions share appendBytes and differ only in whether they fold and whether they append or
 * return.
 */
#include "TextFold.h"

QString foldAZ(QStringView text)
{
    QString folded = text.toString();
    for (QChar& c : folded)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return folded;
}

namespace {

template <bool Fold> void appendBytes(std::string& bytes, QStringView text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0, size = text.size(); i < size; ++i) {
        const char16_t unit = units[i];
        // 'a' (0x61) becomes 'A' (0x41) when folding. Other units below 0x80 pass unchanged.
        if (unit < 0x80) {
            bytes.push_back(
                char(Fold && unit >= u'a' && unit <= u'z' ? unit - (u'a' - u'A') : unit));
        } else if (unit < 0x800) {
            // U+00E9 gives 0xC3 0xA9.
            bytes.push_back(char(0xC0 | (unit >> 6)));
            bytes.push_back(char(0x80 | (unit & 0x3F)));
        } else {
            // Surrogates too, each on its own: a lone one stays itself and matches only itself.
            bytes.push_back(char(0xE0 | (unit >> 12)));
            bytes.push_back(char(0x80 | ((unit >> 6) & 0x3F)));
            bytes.push_back(char(0x80 | (unit & 0x3F)));
        }
    }
}

} // namespace

void appendFoldedBytes(std::string& bytes, QStringView text)
{
    appendBytes<true>(bytes, text);
}

std::string foldedBytes(QStringView text)
{
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    appendBytes<true>(bytes, text);
    return bytes;
}

std::string unfoldedBytes(QStringView text)
{
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    appendBytes<false>(bytes, text);
    return bytes;
}
