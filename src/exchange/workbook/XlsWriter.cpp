/*
 * Builds a one-sheet BIFF8 workbook in memory. First the cell records are gathered through addRow,
 * which enforces the format's limits and counts rows and columns. Then the globals are written,
 * and their sheet record is patched with the offset where the sheet's own part begins. That part
 * follows: a record carrying the counted rows and columns, the gathered cells and a closing
 * record. The whole stream is wrapped into a compound file as its "Workbook" stream.
 */
#include "XlsWriter.h"

#include "CompoundFile.h"
#include "TranslateText.h"

#include <QtEndian>

namespace {

constexpr int MaximumRows = 65536;
constexpr int MaximumColumns = 256;
constexpr int MaximumCellText = 255;
constexpr quint16 CellFormat = 15; // the first cell format, after the fifteen style formats

// Record bodies, little-endian.
class Body {
public:
    Body& u8(quint8 value)
    {
        m_bytes.append(char(value));
        return *this;
    }
    Body& u16(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 2);
        return *this;
    }
    Body& u32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
        return *this;
    }
    // A string in UTF-16, its length in `lengthBytes` bytes before the encoding flag.
    Body& text(const QString& value, int lengthBytes)
    {
        // Sheet names carry a one-byte length and cell texts a two-byte one. The flag byte 1 marks
        // the characters as two-byte UTF-16 units. For example, "Ab" with a two-byte length
        // encodes as 02 00 01 41 00 62 00.
        lengthBytes == 1 ? u8(quint8(value.size())) : u16(quint16(value.size()));
        u8(1);
        for (const QChar c : value)
            u16(c.unicode());
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

void record(QByteArray& stream, quint16 type, const Body& body)
{
    Body header;
    // Each record is a two-byte type and a two-byte body length ahead of its body, so every header
    // is four bytes long.
    header.u16(type).u16(quint16(body.bytes().size()));
    stream += header.bytes() + body.bytes();
}

void beginningOfFile(QByteArray& stream, quint16 substream)
{
    record(stream, 0x0809, Body().u16(0x0600).u16(substream).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06));
}

void globals(QByteArray& stream, const QString& sheet, int& sheetOffsetAt)
{
    beginningOfFile(stream, 0x0005);
    record(stream, 0x0042, Body().u16(0x04B0)); // UTF-16 text
    record(stream, 0x003D, Body().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0)
                               .u16(1).u16(0x0258));
    for (int font = 0; font < 4; ++font)
        record(stream, 0x0031, Body().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0)
                                   .u8(0).u8(0).text(QStringLiteral("Arial"), 1));
    for (int format = 0; format < 16; ++format) {
        const bool style = format < 15;
        record(stream, 0x00E0, Body().u16(0).u16(0).u16(style ? 0xFFF5 : 0x0001).u16(0x0020)
                                   .u16(style ? 0xF400 : 0).u16(0).u16(0).u32(0).u16(0x20C0));
    }
    record(stream, 0x0293, Body().u16(0x8000).u8(0).u8(0xFF)); // the "Normal" style
    // The sheet record's first field is a four-byte offset that cannot be known yet. Its position
    // is remembered as the record's start plus the four header bytes, to be patched later.
    sheetOffsetAt = int(stream.size()) + 4;
    record(stream, 0x0085, Body().u32(0).u8(0).u8(0).text(sheet, 1));
    record(stream, 0x000A, Body());
}

} // namespace

QByteArray XlsWorkbookBytes(const QString& sheet, const QStringList& titles,
                            const std::function<bool(QStringList& row)>& nextRow, QString& error)
{
    QByteArray cells;
    int rows = 0;
    int columns = 0;
    const auto addRow = [&](const QStringList& values) {
        // The titles count as a row, so at most 65,535 data rows fit after them. The check runs
        // before a row is added, so the 65,537th row is the one refused.
        if (rows == MaximumRows || values.size() > MaximumColumns) {
            error = TranslateText(QStringLiteral(
                "An Excel 97-2003 file holds at most 65,536 rows of 256 columns: save as .xlsx."));
            return false;
        }
        for (int column = 0; column < values.size(); ++column) {
            if (values[column].isEmpty())
                continue;
            if (values[column].size() > MaximumCellText) {
                error = TranslateText(QStringLiteral(
                    "An Excel 97-2003 file holds at most 255 characters in a cell: save as .xlsx."));
                return false;
            }
            record(cells, 0x0204,
                   Body().u16(quint16(rows)).u16(quint16(column)).u16(CellFormat).text(values[column], 2));
        }
        // Trailing empty values still widen the column count, although no cell record is written
        // for them.
        columns = qMax(columns, int(values.size()));
        ++rows;
        return true;
    };
    // Every row is collected before any global record is written, so a limit error stops the work
    // before the stream is built. It also lets the row and column counts be placed ahead of the
    // cells.
    if (!addRow(titles))
        return {};
    QStringList values;
    while (nextRow(values))
        if (!addRow(values))
            return {};

    QByteArray stream;
    int sheetOffsetAt = 0;
    globals(stream, sheet, sheetOffsetAt);
    // The globals end here, so the current stream size is the offset of the sheet part that
    // beginningOfFile starts next.
    qToLittleEndian(quint32(stream.size()), stream.data() + sheetOffsetAt);
    beginningOfFile(stream, 0x0010);
    record(stream, 0x0200, Body().u32(0).u32(quint32(rows)).u16(0).u16(quint16(columns)).u16(0));
    record(stream, 0x023E, Body().u16(0x06B6).u16(0).u16(0).u32(64).u16(0).u16(0).u32(0));
    stream += cells;
    record(stream, 0x000A, Body());
    return CompoundFileWithStream(QStringLiteral("Workbook"), stream);
}
