#include "DelimitedText.h"

#include "TextHelpers.h"
#include "TranslateText.h"

#include <QFile>
#include <future>
#include <iterator>

namespace {

// Larger files are not contact lists; reading one would only exhaust the memory.
constexpr qint64 MaximumFileSize = qint64(512) * 1024 * 1024;

// Walks the text line by line; CR LF and a lone LF both end a line.
class LineReader {
public:
    explicit LineReader(QStringView text) : m_text(text) {}
    bool atEnd() const { return m_position >= m_text.size(); }
    QStringView next()
    {
        const qsizetype end = m_text.indexOf(u'\n', m_position);
        const qsizetype stop = end < 0 ? m_text.size() : end;
        QStringView line = m_text.mid(m_position, stop - m_position);
        m_position = stop + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        return line;
    }
    QStringView rest() const { return atEnd() ? QStringView() : m_text.mid(m_position); }

private:
    QStringView m_text;
    qsizetype m_position = 0;
};

// The ";" form: the next value up to ";", the way NextToken cuts it. Shared values point into
// the line's text instead of copying it. `expected` values make room for themselves at once.
QStringList splitSemicolons(QStringView line, bool shared, qsizetype expected = 0)
{
    QStringList values;
    values.reserve(expected);
    while (!line.isEmpty()) {
        const qsizetype end = line.indexOf(u';');
        const QStringView value = end < 0 ? line : line.left(end);
        values << (shared ? QString::fromRawData(value.data(), value.size()) : value.toString());
        line = end < 0 ? QStringView() : line.mid(end + 1);
    }
    return values;
}

// The quoted form: one record, which may run over several lines inside quotes.
class QuotedReader {
public:
    QuotedReader(const QString& text, QChar separator) : m_text(text), m_separator(separator) {}
    bool atEnd() const { return m_position >= m_text.size(); }
    QStringList next()
    {
        QStringList values;
        QString value;
        bool quoted = false;
        while (m_position < m_text.size()) {
            const QChar c = m_text[m_position++];
            if (quoted) {
                if (c != u'"') {
                    value += c;
                } else if (m_position < m_text.size() && m_text[m_position] == u'"') {
                    value += c;
                    ++m_position;
                } else {
                    quoted = false;
                }
            } else if (c == u'"') {
                quoted = true;
            } else if (c == m_separator) {
                values << value;
                value.clear();
            } else if (c == u'\n') {
                break;
            } else if (c != u'\r' || (m_position < m_text.size() && m_text[m_position] != u'\n')) {
                value += c;
            }
        }
        values << value;
        return values;
    }

private:
    const QString& m_text;
    QChar m_separator;
    qsizetype m_position = 0;
};

void fitToColumns(QStringList& values, qsizetype columns)
{
    if (values.size() > columns)
        values.resize(columns);
    while (values.size() < columns)
        values << QString();
}

// The ";" rows of these lines, their values pointing into the lines' text.
std::vector<QStringList> semicolonRows(QStringView lines, qsizetype columns)
{
    std::vector<QStringList> rows;
    LineReader reader(lines);
    while (!reader.atEnd()) {
        QStringList values = splitSemicolons(reader.next(), true, columns);
        fitToColumns(values, columns);
        rows.push_back(std::move(values));
    }
    return rows;
}

// From this many characters on, the second half of the ";" lines is cut on another thread.
constexpr qsizetype CutInTwoFrom = 1 << 20;

std::vector<QStringList> semicolonRowsSideBySide(QStringView lines, qsizetype columns)
{
    const qsizetype middle =
        lines.size() < CutInTwoFrom ? -1 : lines.indexOf(u'\n', lines.size() / 2);
    if (middle < 0)
        return semicolonRows(lines, columns);
    auto second = std::async(std::launch::async, semicolonRows, lines.mid(middle + 1), columns);
    std::vector<QStringList> rows = semicolonRows(lines.left(middle + 1), columns);
    std::vector<QStringList> secondRows = second.get();
    rows.insert(rows.end(), std::make_move_iterator(secondRows.begin()),
                std::make_move_iterator(secondRows.end()));
    return rows;
}

} // namespace

ImportSource ParseDelimitedText(const QString& text)
{
    ImportSource source;
    LineReader lines(text);
    if (lines.atEnd())
        return source;
    const QStringView header = lines.next();
    const bool semicolons =
        header.contains(u';') || (!header.contains(u'\t') && !header.contains(u','));
    if (semicolons) {
        source.columns = splitSemicolons(header, false);
        // The rows are cut from the text the source keeps, so their values live as long as it.
        source.text = std::make_shared<const QString>(text);
        LineReader rows(*source.text);
        rows.next(); // the header, read above
        source.rows = semicolonRowsSideBySide(rows.rest(), source.columns.size());
        return source;
    }
    QuotedReader records(text, header.contains(u'\t') ? u'\t' : u',');
    source.columns = records.next();
    while (!records.atEnd()) {
        QStringList values = records.next();
        fitToColumns(values, source.columns.size());
        source.rows.push_back(std::move(values));
    }
    return source;
}

std::optional<ImportSource> ReadDelimitedText(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > MaximumFileSize) {
        error = TranslateText(QStringLiteral("The file is too large to be a list of contacts."));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    // Text files hold no NUL bytes; this is a picture, a program or a workbook.
    if (bytes.contains('\0')) {
        error = TranslateText(QStringLiteral("The file is not a text file."));
        return std::nullopt;
    }
    return ParseDelimitedText(DecodeFileText(bytes));
}
