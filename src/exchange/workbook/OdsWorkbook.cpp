// OpenDocument spreadsheets (.ods): a zip archive whose content.xml holds every sheet in turn.
// Rows and cells may stand for several repeated ones; empty repeated rows and cells, which
// fill a sheet to its last row and column, are counted but never stored.
#include "CellText.h"
#include "SheetRows.h"
#include "TranslateText.h"
#include "WorkbookFormats.h"
#include "ZipArchive.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <utility>

namespace {

const QString TableNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString OfficeNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TextNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// A missing or unparsable attribute reads as 0 and is clamped up to 1, so a plain row or cell
// counts once.
qsizetype repeated(const QXmlStreamAttributes& attributes, const char* name)
{
    // No sheet is longer or wider than its rows: a larger count could only overflow the sums.
    const qsizetype count = attributes.value(TableNamespace, QLatin1String(name)).toLongLong();
    return std::clamp<qsizetype>(count, 1, SheetRows::MaximumRows);
}

// The text a cell shows: its paragraphs on lines of their own, spaces written as <text:s/>.
QString shownText(QXmlStreamReader& xml)
{
    QString text;
    bool firstParagraph = true;
    // The reader starts on the cell's start element, counted as depth 1, and stops at its matching
    // end. For example, <text:p>a<text:s text:c="2"/>b</text:p><text:p>c</text:p> gives "a  b\nc".
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            ++depth;
            // std::exchange sets firstParagraph to false and returns its old value, so every
            // paragraph but the first starts on a new line.
            if (xml.name() == QLatin1String("p") && !std::exchange(firstParagraph, false))
                text += QLatin1Char('\n');
            else if (xml.name() == QLatin1String("s"))
                text += QString(qMax(1LL, xml.attributes().value(TextNamespace, QLatin1String("c")).toLongLong()),
                                QLatin1Char(' '));
            else if (xml.name() == QLatin1String("tab"))
                text += QLatin1Char('\t');
            else if (xml.name() == QLatin1String("line-break"))
                text += QLatin1Char('\n');
            else if (xml.name() == QLatin1String("annotation")) {
                // The annotation's text is not part of what the cell shows. skipCurrentElement
                // also consumes the annotation's end element, so depth is lowered here rather than
                // by an end element.
                xml.skipCurrentElement();
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

// Holds the open archive and the sheet names. Each readSheet opens content.xml afresh and parses
// from its start to the named table.
class OdsWorkbook : public WorkbookReader {
public:
    OdsWorkbook(const QString& path, QString& error) : m_archive(path, error) {}

    bool open(QString& error)
    {
        // Here the error is whatever the ZipArchive constructor, which was given the same string,
        // put there.
        if (!m_archive.isOpen())
            return false;
        const std::unique_ptr<ZipEntry> content = m_archive.entry(QStringLiteral("content.xml"));
        if (!content) {
            error = TranslateText(QStringLiteral("The workbook has no sheets."));
            return false;
        }
        QXmlStreamReader xml(content.get());
        while (!xml.atEnd()) {
            xml.readNext();
            // Tables are matched by namespace URI rather than prefix. Skipping each table's
            // contents lets the sheets be listed without parsing their cells.
            if (xml.isStartElement() && xml.name() == QLatin1String("table") &&
                xml.namespaceUri() == TableNamespace) {
                m_sheets << xml.attributes().value(TableNamespace, QLatin1String("name")).toString();
                xml.skipCurrentElement();
            }
        }
        // An XML error comes before an empty list, and the entry's readError builds its message.
        if (xml.hasError() || m_sheets.isEmpty()) {
            error = xml.hasError() ? content->readError(xml)
                                   : TranslateText(QStringLiteral("The workbook has no sheets."));
            return false;
        }
        return true;
    }

    QStringList sheets() const override { return m_sheets; }

    std::optional<ImportSource> readSheet(const QString& name, QString& error) override
    {
        const std::unique_ptr<ZipEntry> content = m_archive.entry(QStringLiteral("content.xml"));
        if (!content) {
            error = TranslateText(QStringLiteral("The workbook has no sheet named ")) + name;
            return std::nullopt;
        }
        QXmlStreamReader xml(content.get());
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("table") &&
                xml.namespaceUri() == TableNamespace &&
                xml.attributes().value(TableNamespace, QLatin1String("name")) == name)
                return readTable(xml, *content, error);
        }
        // Reaching the end without a match means either the sheet is not there or the XML is
        // broken.
        error = xml.hasError() ? content->readError(xml)
                               : TranslateText(QStringLiteral("The workbook has no sheet named ")) + name;
        return std::nullopt;
    }

private:
    std::optional<ImportSource> readTable(QXmlStreamReader& xml, const ZipEntry& content,
                                          QString& error)
    {
        SheetRows rows;
        qsizetype row = 0;
        // Depth starts at 1 for the table element. Rows may sit inside groups and header rows,
        // whose start elements raise it, and the loop ends at the table's end or once the rows are
        // full.
        for (int depth = 1; depth > 0 && !xml.atEnd() && !rows.full();) {
            xml.readNext();
            if (xml.isEndElement()) {
                --depth;
            } else if (xml.isStartElement() && xml.name() == QLatin1String("table-row")) {
                // The repeat count is taken before readRow moves the reader past this element.
                const qsizetype times = repeated(xml.attributes(), "number-rows-repeated");
                const QList<std::pair<qsizetype, QString>> cells = readRow(xml);
                // A repeated row with values is stored as often as it stands; an empty one
                // only moves the row count on.
                if (!cells.isEmpty())
                    rows.announce(row + times - 1, cells.last().first);
                for (qsizetype copy = 0; copy < times && !cells.isEmpty() &&
                                         row + copy < SheetRows::MaximumRows && !rows.full();
                     ++copy)
                    for (const auto& [column, text] : cells)
                        rows.cell(row + copy, column, text);
                // The row number moves on even for empty rows, so later values land on their true
                // row.
                row += times;
            } else if (xml.isStartElement()) {
                ++depth; // row groups, headers and the like hold rows too
            }
        }
        if (xml.hasError()) {
            error = content.readError(xml);
            return std::nullopt;
        }
        return rows.finish(error);
    }

    // The row's cells that hold a value, by column.
    QList<std::pair<qsizetype, QString>> readRow(QXmlStreamReader& xml)
    {
        QList<std::pair<qsizetype, QString>> cells;
        qsizetype column = 0;
        // readNextStartElement returns false at the row's end element. Anything that is not a cell
        // is skipped whole.
        while (xml.readNextStartElement()) {
            const bool cell = xml.name() == QLatin1String("table-cell") ||
                              xml.name() == QLatin1String("covered-table-cell");
            if (!cell) {
                xml.skipCurrentElement();
                continue;
            }
            // The attributes are copied before shownText moves the reader past the cell.
            const QXmlStreamAttributes a = xml.attributes();
            const qsizetype times = repeated(a, "number-columns-repeated");
            const QString text = cellText(a, shownText(xml));
            // Empty cells still move the column on, and copies past MaximumColumns are dropped. A
            // cell repeated 3 times at column 2 fills columns 2 to 4, and the next cell starts at
            // 5.
            for (qsizetype copy = 0; copy < times && !text.isEmpty() &&
                                     column + copy < SheetRows::MaximumColumns;
                 ++copy)
                cells.append({column + copy, text});
            column += times;
        }
        return cells;
    }

    static QString cellText(const QXmlStreamAttributes& a, const QString& shown)
    {
        // Numbers come from office:value rather than the shown text, so a cell shown as 12.5%
        // imports 0.125. An unparsable value falls back to the shown text.
        const QStringView type = a.value(OfficeNamespace, QLatin1String("value-type"));
        if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
            type == QLatin1String("currency")) {
            bool number = false;
            const double value = a.value(OfficeNamespace, QLatin1String("value")).toDouble(&number);
            return number ? NumberCellText(value) : shown;
        }
        // Dates come from office:date-value, keeping its date part; every other type imports as
        // shown.
        if (type == QLatin1String("date"))
            return IsoDateCellText(a.value(OfficeNamespace, QLatin1String("date-value")).toString());
        return shown;
    }

    ZipArchive m_archive;
    QStringList m_sheets;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenOdsWorkbook(const QString& path, QString& error)
{
    auto workbook = std::make_unique<OdsWorkbook>(path, error);
    // open reports into the same error string; a failed open gives nullptr.
    if (!workbook->open(error))
        return nullptr;
    return workbook;
}
