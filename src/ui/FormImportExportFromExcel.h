#pragma once

#include "ImportMapping.h"
#include "ImportSource.h"

#include <QDialog>
#include <memory>

class ContactTables;
class Prompter;
class QComboBox;
class QLabel;
class QTableView;
class QTreeWidget;
class SourceRowsModel;

// "Import contacts from file": each column of the source mapped to a contact field, a group
// name for the new contacts, the source's rows, and the import. Text files and workbooks
// arrive through OpenImportSource; of a workbook, the sheet chosen in "Excel Sheets" is shown.
class WorkbookReader;

class TFormImportExportFromExcel : public QDialog {
    Q_OBJECT
public:
    TFormImportExportFromExcel(ContactTables& tables, Prompter& prompter,
                               QWidget* parent = nullptr);
    ~TFormImportExportFromExcel() override;

    // Reads a text file, or a workbook's first sheet (a name with ".xls" in it, or ending in
    // ".ods"), and shows it; a file that cannot be read is reported and the window stays
    // hidden. Answers whether it is shown.
    bool OpenImportSource(const QString& path);
    // Reads the sheet chosen in "Excel Sheets" and shows it; a sheet that cannot be read is
    // reported and the window closes.
    void ReadSheet();
    // Shows a source read elsewhere, the group name taken from the file's name.
    void showSource(ImportSource source, const QString& path);

    // The import step ("   Import").
    void BitBtn1Click();

signals:
    // The imported rows are in: the indexes are to be rebuilt from the tables.
    void indexesRebuildWanted();

private:
    bool openWorkbook(const QString& path);
    void mappingRowSelected();
    void targetChosen(int target);

    ContactTables& m_tables;
    Prompter& m_prompter;
    ImportSource m_source;
    QString m_path;
    std::unique_ptr<WorkbookReader> m_workbook; // while a workbook is shown
    ImportMapping m_mapping;
    QTreeWidget* m_fields = nullptr;
    QComboBox* m_target = nullptr;
    QComboBox* m_groupName = nullptr;
    QLabel* m_sheetsLabel = nullptr;
    QComboBox* m_sheets = nullptr;
    QTableView* m_grid = nullptr;
    SourceRowsModel* m_rows = nullptr;
};
