// The main window's imports from and exports to files: text files and CSV, workbooks, vCards.
#include "FormContactManager.h"

#include "BrowsingViews.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "CsvExport.h"
#include "FormImportExportFromExcel.h"
#include "Prompter.h"
#include "SpreadsheetExport.h"
#include "TranslateText.h"
#include "VCardExport.h"
#include "VCardImport.h"

#include <QApplication>
#include <QDir>
#include <QTableView>

namespace {

QString allFiles()
{
    // The translated label with the "*" pattern, appended as the last choice of each open dialog.
    return TranslateText(QStringLiteral("All files")) + QStringLiteral(" (*)");
}

const QString VCardFilter = QStringLiteral("vCard (*.vcf *.vcard)");

// Shows the wait cursor until the object is destroyed.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TFormContactManager::FromTextFileClick()
{
    // Both the prompter and the import window must be set; an empty path means the dialog was
    // cancelled, and the import window takes over the chosen file.
    if (!m_prompter || !m_importWindow)
        return;
    FileDialogRequest request;
    request.title = TranslateText(QStringLiteral("Import contacts from file"));
    request.proposed = QDir::homePath();
    request.filter = QStringLiteral("Comma Separated File (*.csv);;") + allFiles();
    const QString path = m_prompter->fileName(request);
    if (!path.isEmpty())
        m_importWindow->OpenImportSource(path);
}

// Every workbook the import reads first, then the Excel 97-2003 files alone.
void TFormContactManager::BitBtnImportFromExcelClick()
{
    if (!m_prompter || !m_importWindow)
        return;
    FileDialogRequest request;
    request.title = TranslateText(QStringLiteral("Import contacts from file"));
    request.proposed = QDir::homePath();
    // The workbook entry comes first, so it is the filter the dialog starts with.
    request.filter = TranslateText(QStringLiteral("Workbooks")) +
                     QStringLiteral(" (*.xls *.xlsx *.ods);;Excel File (*.xls);;") + allFiles();
    const QString path = m_prompter->fileName(request);
    if (!path.isEmpty())
        m_importWindow->OpenImportSource(path);
}

void TFormContactManager::ExportToCSVClick()
{
    if (!m_prompter)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = TranslateText(QStringLiteral("Export to CSV"));
    request.proposed = QDir::home().filePath(QStringLiteral("contacts.csv"));
    request.filter = QStringLiteral("Comma Separated File (*.csv)");
    request.defaultSuffix = QStringLiteral("csv");
    const QString path = m_prompter->fileName(request);
    if (path.isEmpty())
        return;
    // Writes from the membership table together with the search's snapshots, which decide the rows
    // shown.
    const CsvExportResult exported =
        ExportToCsv(m_tables.ClientDataSetNamesGroups, m_search.snapshots(), path);
    reportExport(exported.error, exported.rows, path);
}

// The List view as it shows: its columns, the rows the search lets through.
void TFormContactManager::BitBtnExportToExcelClick()
{
    if (!m_prompter)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = TranslateText(QStringLiteral("Export to Excel"));
    request.proposed = QDir::home().filePath(QStringLiteral("contacts.xlsx"));
    request.filter = QStringLiteral("Excel (*.xlsx);;Excel 97-2003 (*.xls)");
    request.defaultSuffix = QStringLiteral("xlsx");
    const QString path = m_prompter->fileName(request);
    if (path.isEmpty())
        return;
    const auto* list = findChild<QTableView*>(QStringLiteral("DBGridListaFotos"));
    const SpreadsheetExportResult exported =
        ExportToSpreadsheet(*list, path, TranslateText(QStringLiteral("Contacts")));
    reportExport(exported.error, exported.rows, path);
}

void TFormContactManager::FromVCardFileClick()
{
    if (!m_prompter)
        return;
    FileDialogRequest request;
    request.title = TranslateText(QStringLiteral("Import contacts from file"));
    request.proposed = QDir::homePath();
    request.filter = VCardFilter + QStringLiteral(";;") + allFiles();
    const QString path = m_prompter->fileName(request);
    if (path.isEmpty())
        return;
    // The import gets a hook so the lifecycle can rebuild its indexes after adding contacts.
    VCardImport import(m_tables, *m_prompter);
    import.RebuildIndexes = [this] { m_lifecycle.RebuildIndexes(); };
    // Created after the file dialog, so the wait cursor never covers the choice of file; it lasts
    // to the end of the method.
    const WaitCursor wait;
    import.importFile(path);
}

void TFormContactManager::ExportToVCardClick()
{
    if (!m_prompter)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = TranslateText(QStringLiteral("Export to vCard file"));
    request.proposed = QDir::home().filePath(QStringLiteral("contacts.vcf"));
    request.filter = VCardFilter;
    request.defaultSuffix = QStringLiteral("vcf");
    const QString path = m_prompter->fileName(request);
    if (path.isEmpty())
        return;
    // Declared outside the block so the wait cursor is gone before reportExport shows its message.
    VCardExportResult exported;
    {
        const WaitCursor wait;
        exported = ExportToVCard(m_tables.ClientDataSetNamesGroups, m_tables.ClientDataSetPhotos,
                                 path);
    }
    // The count reported is the number of cards written, not of rows.
    reportExport(exported.error, exported.cards, path);
}

void TFormContactManager::reportExport(const QString& error, int rows, const QString& path)
{
    // A non-empty error is shown alone and the count is dropped. Callers return early without a
    // prompter, so m_prompter is set whenever this runs.
    if (!error.isEmpty()) {
        m_prompter->error(error);
        return;
    }
    m_prompter->information(TranslateText(QStringLiteral("Number of rows exported: ")) +
                            QString::number(rows) + QLatin1Char('\n') +
                            TranslateText(QStringLiteral("Written to file:")) + QLatin1Char('\n') +
                            QDir::toNativeSeparators(path));
}
