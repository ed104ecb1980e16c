#include "PasswordScramble.h"

#include <QByteArray>
#include <algorithm>

// The text is scrambled as its UTF-8 bytes, so every text round-trips. Each byte becomes one
// character of U+0100..U+01FF, shifted by an amount that depends on its position and on the
// bytes before it. That range holds only letters: no apostrophe, no control code, no line end,
// so the scrambled form is always one plain line of the settings file.
namespace {
constexpr char16_t Base = 0x0100;
constexpr unsigned StartValue = 0x9D;
constexpr unsigned PositionFactor = 37;
constexpr unsigned HistoryFactor = 11;

unsigned shiftAt(unsigned position, unsigned history)
{
    return (StartValue + position * PositionFactor + history * HistoryFactor) & 0xFF;
}
} // namespace

QString ScrambleText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QString scrambled;
    scrambled.reserve(bytes.size());
    unsigned history = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        scrambled += QChar(char16_t(Base + ((byte + shiftAt(unsigned(i), history)) & 0xFF)));
        history += byte;
    }
    return scrambled;
}

QString UnscrambleText(const QString& scrambled)
{
    QByteArray bytes;
    bytes.reserve(scrambled.size());
    unsigned history = 0;
    for (const QChar c : scrambled) {
        if (c.unicode() < Base || c.unicode() > Base + 0xFF)
            continue; // not ours: a hand-edited file
        const unsigned position = unsigned(bytes.size());
        const auto byte =
            static_cast<unsigned char>((c.unicode() - Base - shiftAt(position, history)) & 0xFF);
        bytes += char(byte);
        history += byte;
    }
    return QString::fromUtf8(bytes);
}

bool IsScrambledText(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= Base && c.unicode() <= Base + 0xFF;
    });
}
