/*
 * Writes one sheet of text cells, chosen by the target name's extension: streamed to libxlsxwriter
 * for .xlsx, or built whole in memory by XlsWorkbookBytes for .xls. WriteWorkbook reserves a
 * temporary name in the target's directory and has either writer fill it. Only after the writer
 * succeeds does it remove the old file and rename the new one into place. On any failure before
 * that, the temporary file is deleted when `partial` goes out of scope, and the old file is left
 * as it was.
 */
#include "WorkbookWriter.h"

#include "TranslateText.h"
#include "XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <xlsxwriter.h>

namespace {

// The most characters a cell holds.
constexpr qsizetype MaximumCellText = 32767;

// Office Open XML through libxlsxwriter, rows written as they come (constant memory).
QString writeXlsx(const QString& path, const QString& sheet, const QStringList& titles,
                  const std::function<bool(QStringList&)>& nextRow)
{
    lxw_workbook_options options{};
    // Constant memory mode flushes each row to a temporary file under `tmpdir` as the next one
    // starts, so rows must come in ascending order, as the loop below gives them.
    options.constant_memory = LXW_TRUE;
    const QByteArray directory = QFile::encodeName(QDir::tempPath());
    // `directory` lives until the function returns, so the pointer placed in `options` stays valid
    // through workbook_close.
    options.tmpdir = const_cast<char*>(directory.constData());
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return TranslateText(QStringLiteral("The workbook could not be created."));
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.toUtf8().constData());
    // A missing worksheet is recorded as an error up front, so writeRow writes nothing and nextRow
    // is never called; the workbook is still closed and the error reported.
    lxw_error failed = worksheet ? LXW_NO_ERROR : LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    const auto writeRow = [&](lxw_row_t row, const QStringList& values) {
        for (qsizetype column = 0; column < values.size() && failed == LXW_NO_ERROR; ++column)
            if (!values[column].isEmpty())
                failed = worksheet_write_string(
                    worksheet, row, lxw_col_t(column),
                    values[column].left(MaximumCellText).toUtf8().constData(), nullptr);
    };
    // The titles take row 0 and the data rows start at 1. The loop tests `failed` before calling
    // nextRow, so no further row is asked for after the first write error.
    writeRow(0, titles);
    QStringList values;
    for (lxw_row_t row = 1; failed == LXW_NO_ERROR && nextRow(values); ++row)
        writeRow(row, values);
    // The workbook is closed on every path so its handle is freed. A write error is reported in
    // preference to a close error.
    const lxw_error closed = workbook_close(workbook);
    if (failed == LXW_NO_ERROR)
        failed = closed;
    return failed == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(failed));
}

// Excel 97-2003, for a file named ".xls".
QString writeXls(const QString& path, const QString& sheet, const QStringList& titles,
                 const std::function<bool(QStringList&)>& nextRow)
{
    QString error;
    const QByteArray bytes = XlsWorkbookBytes(sheet, titles, nextRow, error);
    if (!error.isEmpty())
        return error;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    return {};
}

} // namespace

QString WriteWorkbook(const QString& path, const QString& sheet, const QStringList& titles,
                      const std::function<bool(QStringList& row)>& nextRow)
{
    // The new workbook is made beside the old one and takes its place when whole.
    QTemporaryFile partial(QFileInfo(path).absolutePath() + QStringLiteral("/.workbook-XXXXXX"));
    // Opening creates the file under a unique name; it is closed again so the writer can open that
    // name itself.
    if (!partial.open())
        return partial.errorString();
    partial.close();
    // Case-insensitive, so "Contacts.XLS" is written as Excel 97-2003 and "Contacts.xlsx" is not.
    const bool excel97 = path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
    const QString error = excel97 ? writeXls(partial.fileName(), sheet, titles, nextRow)
                                  : writeXlsx(partial.fileName(), sheet, titles, nextRow);
    if (!error.isEmpty())
        return error;
    // The old file is removed first because QFile::rename does not overwrite an existing file.
    if (QFile::exists(path) && !QFile::remove(path))
        return TranslateText(QStringLiteral("The file could not be replaced: ")) +
               QDir::toNativeSeparators(path);
    if (!partial.rename(path))
        return partial.errorString();
    // Without this, `partial`'s destructor would delete the file now at `path`.
    partial.setAutoRemove(false);
    // Readable by others as any new file, not kept private as a temporary one.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return {};
}
