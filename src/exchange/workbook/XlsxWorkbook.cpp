// Office Open XML workbooks (.xlsx): a zip archive of XML parts. The workbook part lists the
// sheets and, through its relationships, the part of each; cells hold numbers, indexes into
// the shared strings, inline strings or formula results, and a style telling dates from
// numbers.
#include "CellText.h"
#include "SheetRows.h"
#include "TranslateText.h"
#include "WorkbookFormats.h"
#include "ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <vector>

namespace {

// The `id` attribute of each sheet element lives in this namespace; readSheetList uses it as the
// key to find the sheet's part among the relationships.
const QString RelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The text of the <t> elements inside the current element (a shared string or an inline
// string), leaving out phonetic guides.
QString stringItemText(QXmlStreamReader& xml)
{
    // Depth starts at 1 for the element being read; nested starts raise it and end tags lower it.
    // readElementText and skipCurrentElement consume their own end tags, so they leave depth
    // unchanged. For example, <si><r><t>Ab</t></r><r><t>c</t></r></si> gives "Abc".
    QString text;
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rPh"))
            xml.skipCurrentElement();
        else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isStartElement())
            ++depth;
        else if (xml.isEndElement())
            --depth;
    }
    return text;
}

// Whether a number format shows a date: the built-in date formats, or a format code with
// day, month or year letters outside quoted text and brackets.
bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    QString bare = code;
    // Quoted text, bracketed sections such as "[Red]" or "[h]", and backslash-escaped characters
    // are removed before the letters are checked. That way `"days"` or `\d` cannot make a format a
    // date.
    static const QRegularExpression quotedOrBracketed(QStringLiteral(R"("[^"]*"|\[[^\]]*\]|\\.)"));
    bare.remove(quotedOrBracketed);
    // Any d or y, in either case, marks a date. A lowercase m marks one only when no h or s is
    // present, because m beside those means minutes: "mmm yyyy" and "mm/dd" are dates, while
    // "h:mm" and "mm:ss" are not.
    return bare.contains(QRegularExpression(QStringLiteral("[dDyY]"))) ||
           (bare.contains(QLatin1Char('m')) && !bare.contains(QLatin1Char('h')) &&
            !bare.contains(QLatin1Char('s')));
}

// "BC12" is row 11, column 54, counting from 0.
bool cellPosition(QStringView reference, qsizetype& row, qsizetype& column)
{
    // The letters are read as base 26 with A as 1: in "BC", B gives 2, then 2 × 26 + 3 = 55, which
    // is column 54. When there are no letters, no row number, or a row below 1, the function
    // answers false and `row` and `column` keep what the caller put in.
    qsizetype letters = 0;
    qsizetype at = 0;
    for (; at < reference.size() && reference[at].isLetter(); ++at)
        letters = letters * 26 + (reference[at].toUpper().unicode() - 'A' + 1);
    bool number = false;
    const qsizetype rowNumber = reference.mid(at).toLongLong(&number);
    if (letters == 0 || !number || rowNumber < 1)
        return false;
    row = rowNumber - 1;
    column = letters - 1;
    return true;
}

// Reads one sheet at a time from its part in the archive. The sheet list, shared strings, date
// styles and the 1904 flag are read once in open() and kept for every readSheet call.
class XlsxWorkbook : public WorkbookReader {
public:
    // When the archive cannot be opened, `error` is set here; open() then fails at the isOpen
    // check without overwriting that message.
    XlsxWorkbook(const QString& path, QString& error) : m_archive(path, error) {}

    bool open(QString& error)
    {
        // The sheet list comes first because it also checks that the archive is open. Styles
        // cannot fail: a workbook without them leaves m_dateStyles empty, so its numbers are shown
        // as numbers, not dates.
        if (!readSheetList(error) || !readSharedStrings(error))
            return false;
        readStyles();
        return true;
    }

    QStringList sheets() const override
    {
        QStringList names;
        for (const Sheet& sheet : m_sheets)
            names << sheet.name;
        return names;
    }

    std::optional<ImportSource> readSheet(const QString& name, QString& error) override
    {
        // The first sheet with exactly this name is used. An unknown name and a sheet whose part
        // is missing from the archive give the same error.
        const auto sheet = std::find_if(m_sheets.begin(), m_sheets.end(),
                                        [&name](const Sheet& s) { return s.name == name; });
        const std::unique_ptr<ZipEntry> part =
            sheet == m_sheets.end() ? nullptr : m_archive.entry(sheet->part);
        if (!part) {
            error = TranslateText(QStringLiteral("The workbook has no sheet named ")) + name;
            return std::nullopt;
        }
        QXmlStreamReader xml(part.get());
        SheetRows rows;
        // Starting at -1 makes a <row> without `r` row 0; each following unnumbered row is one
        // past the previous. For example, r="3" and then an unnumbered row give rows 2 and 3.
        qsizetype row = -1;
        while (!xml.atEnd() && !rows.full()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row")) {
                bool numbered = false;
                const qsizetype number = xml.attributes().value(QLatin1String("r")).toLongLong(&numbered);
                row = numbered ? number - 1 : row + 1;
                // A cell without `r` in a new row then starts at column 0 instead of continuing
                // from the previous row.
                m_column = -1;
            } else if (xml.name() == QLatin1String("c")) {
                readCell(xml, row, rows);
            }
        }
        // readError reports the entry's own failure, such as the unpacking limit, when there is
        // one; otherwise the XML error. A failed device read shows up in the XML reader only as a
        // generic parse error.
        if (xml.hasError()) {
            error = part->readError(xml);
            return std::nullopt;
        }
        return rows.finish(error);
    }

private:
    struct Sheet {
        QString name;
        QString part;
    };

    bool readSheetList(QString& error)
    {
        if (!m_archive.isOpen())
            return false;
        QHash<QString, QString> targets;
        // Relative targets are resolved against xl/, and a leading slash marks a path from the
        // archive root: "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
        // "xl/worksheets/sheet1.xml". A missing relationships part leaves `targets` empty, and
        // each sheet then gets an empty part name that readSheet reports as no such sheet.
        QXmlStreamReader relationships(m_archive.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!relationships.atEnd()) {
            relationships.readNext();
            if (relationships.isStartElement() &&
                relationships.name() == QLatin1String("Relationship")) {
                const QXmlStreamAttributes a = relationships.attributes();
                const QString target = a.value(QLatin1String("Target")).toString();
                targets.insert(a.value(QLatin1String("Id")).toString(),
                               target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                                   : QStringLiteral("xl/") + target);
            }
        }
        QXmlStreamReader workbook(m_archive.read(QStringLiteral("xl/workbook.xml")));
        while (!workbook.atEnd()) {
            workbook.readNext();
            if (!workbook.isStartElement())
                continue;
            const QXmlStreamAttributes a = workbook.attributes();
            // The flag is accepted written as either "true" or "1".
            if (workbook.name() == QLatin1String("workbookPr"))
                m_epoch1904 = a.value(QLatin1String("date1904")) == QLatin1String("true") ||
                              a.value(QLatin1String("date1904")) == QLatin1String("1");
            else if (workbook.name() == QLatin1String("sheet"))
                m_sheets.push_back({a.value(QLatin1String("name")).toString(),
                                    targets.value(a.value(RelationshipsNamespace,
                                                          QLatin1String("id")).toString())});
        }
        if (workbook.hasError() || m_sheets.empty()) {
            error = workbook.hasError() ? workbook.errorString()
                                        : TranslateText(QStringLiteral("The workbook has no sheets."));
            return false;
        }
        return true;
    }

    // A workbook without its strings is still read, its cells that use them empty; only one whose
    // strings would fill the memory is refused.
    bool readSharedStrings(QString& error)
    {
        // Without this part, `m_strings` stays empty and every shared-string cell reads as empty,
        // through the bounds check in cellText.
        const std::unique_ptr<ZipEntry> part = m_archive.entry(QStringLiteral("xl/sharedStrings.xml"));
        if (!part)
            return true;
        QXmlStreamReader xml(part.get());
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                m_strings << stringItemText(xml);
        }
        // Only a failure of the entry itself, a read error or the unpacking limit, refuses the
        // workbook. A malformed XML part keeps the strings read before the fault.
        if (part->failed())
            error = part->errorString();
        return !part->failed();
    }

    void readStyles()
    {
        // A custom format code is found only if its numFmt element came earlier in the part than
        // the xf that uses it.
        QHash<int, QString> codes;
        QXmlStreamReader xml(m_archive.read(QStringLiteral("xl/styles.xml")));
        bool inCellFormats = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // The end of cellXfs is checked before the start-element filter, so xf elements in
            // other lists, such as cellStyleXfs, are not counted. Position in m_dateStyles is then
            // an xf's position within cellXfs, which is what a cell's `s` attribute indexes.
            if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                inCellFormats = false;
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt"))
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                             a.value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellFormats = true;
            else if (inCellFormats && xml.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                m_dateStyles.push_back(isDateFormat(id, codes.value(id)));
            }
        }
    }

    void readCell(QXmlStreamReader& xml, qsizetype row, SheetRows& rows)
    {
        const QXmlStreamAttributes a = xml.attributes();
        // These are the defaults: the current row, and the column after the previous cell.
        // cellPosition replaces them only when `r` parses, so three cells without `r` land in
        // columns 0, 1 and 2.
        qsizetype cellRow = row;
        qsizetype column = m_column + 1;
        cellPosition(a.value(QLatin1String("r")), cellRow, column);
        m_column = column;
        const QString type = a.value(QLatin1String("t")).toString();
        // A missing `s` reads as 0, the first cell format.
        const qsizetype style = a.value(QLatin1String("s")).toLongLong();
        QString value;
        // This walks only the children of <c>. A formula's <f> is skipped, so a formula cell gives
        // its cached result from <v>.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v"))
                value = xml.readElementText();
            else if (xml.name() == QLatin1String("is"))
                value = stringItemText(xml);
            else
                xml.skipCurrentElement();
        }
        rows.cell(cellRow, column, cellText(type, style, value));
    }

    QString cellText(const QString& type, qsizetype style, const QString& value) const
    {
        if (type == QLatin1String("s")) {
            bool number = false;
            // A non-numeric or out-of-range index reads as an empty cell rather than an error.
            const qsizetype index = value.toLongLong(&number);
            return number && index >= 0 && index < m_strings.size() ? m_strings[index] : QString();
        }
        if (type == QLatin1String("b"))
            return value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == QLatin1String("d"))
            return IsoDateCellText(value);
        // This covers "str", "inlineStr" and "e": inline strings take their value from <is>,
        // formula strings and error codes from <v>, and all are returned as they stand.
        if (!type.isEmpty() && type != QLatin1String("n"))
            return value; // inline and formula strings, errors
        // Numeric cells come here, marked "n" or with no type. A value that does not parse as a
        // number is kept as its text.
        bool number = false;
        const double figure = value.toDouble(&number);
        if (!number)
            return value;
        // A style index outside cellXfs, including every style when styles.xml is absent, counts
        // as not a date.
        const bool date = style >= 0 && style < qsizetype(m_dateStyles.size()) && m_dateStyles[size_t(style)];
        return date ? SerialDateCellText(figure, m_epoch1904) : NumberCellText(figure);
    }

    ZipArchive m_archive;
    std::vector<Sheet> m_sheets;
    QStringList m_strings;
    std::vector<bool> m_dateStyles;
    bool m_epoch1904 = false;
    // Holds the last cell's column within the current row. readSheet resets it at each <row>, and
    // readCell advances it for each cell.
    qsizetype m_column = -1;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenXlsxWorkbook(const QString& path, QString& error)
{
    // The constructor may already set `error`, which open() then leaves in place.
    auto workbook = std::make_unique<XlsxWorkbook>(path, error);
    if (!workbook->open(error))
        return nullptr;
    return workbook;
}
