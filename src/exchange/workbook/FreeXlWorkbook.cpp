// Excel 97-2003 workbooks (.xls) read through FreeXL, which gives dates as year-month-day text.
// FreeXL runs only inside the reader program (see XlsReaderMain.cpp): a damaged file that
// trips it up ends that process, never the contact manager.
#include "CellText.h"
#include "SheetRows.h"
#include "TranslateText.h"
#include "FreeXlWorkbook.h"

#include <QFile>
#include <freexl.h>

namespace {

// Keeps the FreeXL handle open for its lifetime, along with the sheet names read at open;
// readSheet selects a sheet by its position in that list.
class FreeXlWorkbook : public WorkbookReader {
public:
    ~FreeXlWorkbook() override
    {
        // Closes the handle that freexl_open left, if there is one.
        if (m_handle)
            freexl_close(m_handle);
    }

    bool open(const QString& path, QString& error)
    {
        const int opened = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        unsigned int password = 0;
        // The password check runs first, so a protected workbook gets its own message instead of
        // the general read error.
        if (opened == FREEXL_OK && freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
            password == FREEXL_BIFF_OBFUSCATED) {
            error = TranslateText(QStringLiteral("The workbook is protected by a password."));
            return false;
        }
        unsigned int count = 0;
        if (opened != FREEXL_OK ||
            freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            // The message carries freexl_open's return code, which is FREEXL_OK when only reading
            // the sheet count failed.
            error = TranslateText(QStringLiteral("The workbook cannot be read (error %1).")).arg(opened);
            return false;
        }
        for (unsigned short sheet = 0; sheet < count; ++sheet) {
            const char* name = nullptr;
            // Names are kept in FreeXL's order, and a name's index in this list is what readSheet
            // selects.
            if (freexl_get_worksheet_name(m_handle, sheet, &name) == FREEXL_OK && name)
                m_sheets << QString::fromUtf8(name);
        }
        // A workbook whose sheet names cannot be read counts as having no sheets.
        if (m_sheets.isEmpty()) {
            error = TranslateText(QStringLiteral("The workbook has no sheets."));
            return false;
        }
        return true;
    }

    QStringList sheets() const override { return m_sheets; }

    std::optional<ImportSource> readSheet(const QString& name, QString& error) override
    {
        const qsizetype index = m_sheets.indexOf(name);
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        // An unknown name and a sheet that FreeXL cannot select or measure get the same message.
        if (index < 0 ||
            freexl_select_active_worksheet(m_handle, (unsigned short)index) != FREEXL_OK ||
            freexl_worksheet_dimensions(m_handle, &rowCount, &columnCount) != FREEXL_OK) {
            error = TranslateText(QStringLiteral("The workbook has no sheet named ")) + name;
            return std::nullopt;
        }
        SheetRows rows;
        // Rows past MaximumRows are not read, reading stops as soon as SheetRows is full, and
        // cells FreeXL cannot give are skipped.
        for (unsigned int row = 0; row < rowCount && row < SheetRows::MaximumRows && !rows.full();
             ++row)
            for (unsigned short column = 0; column < columnCount; ++column) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(m_handle, row, column, &cell) == FREEXL_OK)
                    rows.cell(row, column, cellText(cell));
            }
        return rows.finish(error);
    }

private:
    QString cellText(const FreeXL_CellValue& cell) const
    {
        switch (cell.type) {
        case FREEXL_CELL_INT:
            // Integers are written as they are; doubles keep 15 significant digits through
            // NumberCellText.
            return QString::number(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return NumberCellText(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        // Time cells keep FreeXL's text; date and date-time cells become the short date, with any
        // time dropped.
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(cell.value.text_value);
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
            return IsoDateCellText(QString::fromUtf8(cell.value.text_value));
        default:
            // Other cell types, including empty cells, give empty text, which SheetRows does not
            // store.
            return {};
        }
    }

    const void* m_handle = nullptr;
    QStringList m_sheets;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenFreeXlWorkbook(const QString& path, QString& error)
{
    auto workbook = std::make_unique<FreeXlWorkbook>();
    if (!workbook->open(path, error))
        return nullptr;
    return workbook;
}
