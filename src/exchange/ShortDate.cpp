#include "ShortDate.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A short format made only of a day number, a month number or name and a four-digit year
// between fixed separators, which is what most locales have. Dates written in it exactly as
// the locale writes them are read here directly: an import reads one for every row, and the
// locale's general parser costs more than the rest of the row. Anything else goes to that
// parser.
class PlainDateFormat {
public:
    PlainDateFormat(const QString& format, const QLocale& locale)
    {
        qsizetype at = 0;
        while (at < format.size()) {
            const QChar c = format[at];
            qsizetype run = at;
            while (run < format.size() && format[run] == c)
                ++run;
            const qsizetype length = run - at;
            if (c == u'd' || c == u'M' || c == u'y') {
                if ((c == u'y' && length != 4) || (c == u'd' && length > 2) || length > 4)
                    return; // day names, or another year form
                m_sections.push_back({c.toLatin1(), int(length), {}});
                if (c == u'M' && length > 2)
                    for (int month = 1; month <= 12; ++month)
                        m_monthNames << locale.monthName(month, length == 3 ? QLocale::ShortFormat
                                                                            : QLocale::LongFormat);
            } else if (c.isLetter() || c == u'\'') {
                return; // a field other than a number, or quoted text
            } else if (!m_sections.empty()) {
                m_sections.back().separator += format.mid(at, length);
            } else {
                return;
            }
            at = run;
        }
        QByteArray fields;
        for (const Section& section : m_sections)
            fields += section.field;
        std::sort(fields.begin(), fields.end());
        m_usable = fields == "Mdy";
    }

    // The date, when the text is written plainly in this format; nothing otherwise.
    std::optional<QDate> read(QStringView text) const
    {
        if (!m_usable)
            return std::nullopt;
        int day = 0, month = 0, year = 0;
        for (const Section& section : m_sections) {
            if (section.field == 'M' && section.width > 2) {
                // The name as the locale writes it, followed by the separator.
                int found = 0;
                qsizetype length = 0;
                for (int index = 0; index < m_monthNames.size(); ++index) {
                    const QString& name = m_monthNames[index];
                    if (!name.isEmpty() && text.startsWith(name) &&
                        text.mid(name.size()).startsWith(section.separator)) {
                        if (found)
                            return std::nullopt; // two names fit
                        found = index + 1;
                        length = name.size();
                    }
                }
                if (!found)
                    return std::nullopt;
                month = found;
                text = text.mid(length + section.separator.size());
                continue;
            }
            qsizetype digits = 0;
            int value = 0;
            while (digits < text.size() && digits < 4 && text[digits].isDigit() &&
                   text[digits].unicode() < 128) {
                value = value * 10 + (text[digits].unicode() - '0');
                ++digits;
            }
            // Numbers as the format writes them: the year in four digits, the others in two
            // for "dd" and "MM", in one or two without a leading zero for "d" and "M".
            const bool whole = section.field == 'y' ? digits == 4
                               : section.width == 2
                                   ? digits == 2
                                   : digits == 1 || (digits == 2 && text[0] != u'0');
            if (!whole)
                return std::nullopt;
            (section.field == 'd' ? day : section.field == 'M' ? month : year) = value;
            text = text.mid(digits);
            if (!text.startsWith(section.separator))
                return std::nullopt;
            text = text.mid(section.separator.size());
        }
        if (!text.isEmpty())
            return std::nullopt;
        const QDate date(year, month, day);
        if (!date.isValid())
            return std::nullopt;
        return date;
    }

private:
    struct Section {
        char field; // 'd', 'M' or 'y'
        int width;
        QString separator; // what follows it; empty after the last
    };
    std::vector<Section> m_sections;
    QStringList m_monthNames; // for a month written as a name
    bool m_usable = false;
};

// The short format of the locale last asked for, worked out once.
struct KnownFormat {
    QLocale locale;
    QString format;
    PlainDateFormat plain;
};

const KnownFormat& knownFormat(const QLocale& locale)
{
    thread_local std::optional<KnownFormat> known;
    if (!known || known->locale != locale) {
        QString format = locale.dateFormat(QLocale::ShortFormat);
        static const QRegularExpression years(QStringLiteral("y+"));
        format.replace(years, QStringLiteral("yyyy"));
        known.emplace(KnownFormat{locale, format, PlainDateFormat(format, locale)});
    }
    return *known;
}

} // namespace

QString ShortDateFormat(const QLocale& locale)
{
    return knownFormat(locale).format;
}

QString ShortDateText(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, ShortDateFormat()) : QString();
}

QDate ShortDateFromText(const QString& text)
{
    const QLocale locale;
    const KnownFormat& known = knownFormat(locale);
    const QString trimmed = text.trimmed();
    if (const std::optional<QDate> date = known.plain.read(trimmed))
        return *date;
    return locale.toDate(trimmed, known.format);
}
