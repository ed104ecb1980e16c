/*
 * Reads a contact source into an ImportSource and lets the user map each of its columns to a
 * contact field before importing. OpenImportSource chooses the text or workbook path by the file's
 * name. Either path ends in showSource, which fills the mapping list, the target and group boxes,
 * and points SourceRowsModel at m_source so the grid shows its rows. A workbook stays open in
 * m_workbook so that ReadSheet can read another sheet later, and it is dropped when the dialog
 * finishes. BitBtn1Click hands m_source, the chosen targets and the group name to ContactImport.
 */
#include "FormImportExportFromExcel.h"

#include "BusyWork.h"
#include "ContactImport.h"
#include "DelimitedText.h"
#include "Prompter.h"
#include "SourceRowsModel.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"
#include "WorkbookReader.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Builds a label whose UTF-8 caption is passed through TranslateText.
QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(TranslateText(QString::fromUtf8(text)), parent);
}

// The wait cursor while a source is read or imported, put back in every case.
class WaitCursor {
public:
    // Each instance pushes one override cursor and its destructor pops it, so scoping an instance
    // in a block brings the normal cursor back when the block ends, even when the work throws.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

TFormImportExportFromExcel::TFormImportExportFromExcel(ContactTables& tables, Prompter& prompter,
                                                       QWidget* parent)
    : QDialog(parent), m_tables(tables), m_prompter(prompter)
{
    setObjectName(QStringLiteral("FormImportExportFromExcel"));
    setWindowTitle(TranslateText(QStringLiteral("Import contacts from file")));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(710, 577);

    m_fields = new QTreeWidget(this);
    m_fields->setObjectName(QStringLiteral("ListViewFields"));
    m_fields->setRootIsDecorated(false);
    m_fields->setHeaderLabels({TranslateText(QStringLiteral("Excel Field")),
                               TranslateText(QStringLiteral("Contact Manager Field"))});
    connect(m_fields, &QTreeWidget::currentItemChanged, this,
            &TFormImportExportFromExcel::mappingRowSelected);

    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("ComboBoxFields"));
    connect(m_target, &QComboBox::activated, this, &TFormImportExportFromExcel::targetChosen);

    m_groupName = new QComboBox(this);
    m_groupName->setObjectName(QStringLiteral("ComboBoxGroupName"));
    m_groupName->setEditable(true);

    m_sheetsLabel = label("Excel Sheets", this);
    m_sheets = new QComboBox(this);
    m_sheets->setObjectName(QStringLiteral("ComboBoxExcelSheets"));
    // activated is only emitted by the user's choice, so picking a sheet in the box reads it and
    // shows it.
    connect(m_sheets, &QComboBox::activated, this, &TFormImportExportFromExcel::ReadSheet);

    m_rows = new SourceRowsModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setModel(m_rows);
    m_grid->horizontalHeader()->setDefaultSectionSize(100);
    // Whole columns are selected, so selecting mapping row n highlights column n of the grid.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectColumns);

    auto* import = TranslatedButton("BitBtn1", "   Import", this);
    import->setDefault(true);
    connect(import, &QPushButton::clicked, this, &TFormImportExportFromExcel::BitBtn1Click);
    auto* exit = TranslatedButton("BitBtnExit", "Exit", this);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    // Every way of finishing the dialog, whether Exit or closing the window, releases the open
    // workbook. A later OpenImportSource then starts without it.
    connect(this, &QDialog::finished, this, [this] { m_workbook.reset(); });

    auto* side = new QVBoxLayout;
    side->addWidget(label("Change Contact Manager Field", this));
    side->addWidget(m_target);
    side->addWidget(label("Group Name ", this));
    side->addWidget(m_groupName);
    side->addWidget(m_sheetsLabel);
    side->addWidget(m_sheets);
    side->addStretch(1);
    side->addWidget(import);
    side->addWidget(exit);
    auto* top = new QHBoxLayout;
    top->addWidget(m_fields, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_grid, 1);
}

TFormImportExportFromExcel::~TFormImportExportFromExcel()
{
    // The grid may still ask for the rows while the window closes, after they are gone.
    m_rows->setSource(nullptr);
}

bool TFormImportExportFromExcel::OpenImportSource(const QString& path)
{
    // The test ignores case, and ".XLS" may appear anywhere in the name. "Book.xlsx" and
    // "a.xls.csv" both go to the workbook path, while ".ODS" must end the name.
    const QString upper = path.toUpper();
    if (upper.contains(QLatin1String(".XLS")) || upper.endsWith(QLatin1String(".ODS")))
        return openWorkbook(path);
    // Any workbook left from an earlier source is dropped, so ReadSheet does nothing while a text
    // file is shown.
    m_workbook.reset();
    std::optional<ImportSource> source;
    QString error;
    {
        // The inner block restores the cursor before any error is prompted.
        const WaitCursor wait;
        source = RunWhileBusy(this, TranslateText(QStringLiteral("Reading the file...")),
                              [&] { return ReadDelimitedText(path, error); });
    }
    // A file that reads correctly but has no rows takes the same failure path as a read error. The
    // window is only shown by showSource, so it stays hidden.
    if (source && source->rows.empty())
        error = TranslateText(QStringLiteral("The file holds no contacts to import."));
    if (!source || source->rows.empty()) {
        m_prompter.error(error);
        return false;
    }
    showSource(std::move(*source), path);
    return true;
}

bool TFormImportExportFromExcel::openWorkbook(const QString& path)
{
    QString error;
    {
        const WaitCursor wait;
        m_workbook = RunWhileBusy(this, TranslateText(QStringLiteral("Opening the workbook...")),
                                  [&] { return OpenWorkbook(path, error); });
    }
    if (!m_workbook) {
        qCWarning(lcUi).noquote() << "Workbook" << path << "not opened:" << error;
        m_prompter.error(QStringLiteral("Unable to connect to Excel, make sure the workbook exists!\n") +
                         error);
        // Closes the window if it was still showing an earlier source.
        close();
        return false;
    }
    m_path = path;
    m_sheets->clear();
    // setCurrentIndex does not emit activated, so the first sheet is read by calling ReadSheet
    // directly.
    m_sheets->addItems(m_workbook->sheets());
    m_sheets->setCurrentIndex(0);
    ReadSheet();
    // ReadSheet resets m_workbook when the first sheet cannot be read, so the answer also covers
    // that sheet.
    return m_workbook != nullptr;
}

void TFormImportExportFromExcel::ReadSheet()
{
    // Nothing is read while a text file is shown or after a workbook failed.
    if (!m_workbook)
        return;
    QString error;
    std::optional<ImportSource> sheet;
    {
        const WaitCursor wait;
        // The sheet name is taken before the busy work starts, so the read uses the sheet chosen
        // at the moment of the call.
        const QString name = m_sheets->currentText();
        sheet = RunWhileBusy(this, TranslateText(QStringLiteral("Reading the sheet...")),
                             [&] { return m_workbook->readSheet(name, error); });
    }
    if (!sheet) {
        qCWarning(lcUi).noquote() << "Sheet" << m_sheets->currentText() << "of" << m_path
                                  << "not read:" << error;
        m_prompter.error(QStringLiteral("Unable to read data from Excel!\n") + error);
        // The workbook is dropped before closing, so later activations of the sheet box do
        // nothing.
        m_workbook.reset();
        close();
        return;
    }
    // m_path is the workbook's path, so every sheet proposes the workbook's file name as its
    // group.
    showSource(std::move(*sheet), m_path);
}

void TFormImportExportFromExcel::showSource(ImportSource source, const QString& path)
{
    const WaitCursor wait;
    m_rows->setSource(nullptr); // the grid lets go of the rows before they are replaced
    m_source = std::move(source);
    // For a text file the header says "File field" and the sheet chooser is hidden.
    const bool text = m_source.kind == ImportSource::Kind::TextFile;
    m_fields->headerItem()->setText(
        0, TranslateText(text ? QStringLiteral("File field") : QStringLiteral("Excel field")));
    m_sheetsLabel->setVisible(!text);
    m_sheets->setVisible(!text);
    m_target->clear();
    m_target->addItems(ImportTargetLabels());
    // The group name is proposed from the file name with its extension, so "/home/a/friends.csv"
    // gives "friends.csv".
    m_groupName->setEditText(QFileInfo(path).fileName());

    // A mapping row's target indexes ImportTargetLabels, the same list the target box holds, so a
    // row's target doubles as an index into that box.
    m_mapping.propose(m_source.columns);
    m_fields->clear();
    const QStringList labels = ImportTargetLabels();
    for (const ImportMapping::Row& row : m_mapping.rows)
        new QTreeWidgetItem(m_fields, {row.columnName, labels[row.target]});
    // The model is attached again only after m_source and the mapping are in place.
    m_rows->setSource(&m_source);
    show();
}

void TFormImportExportFromExcel::mappingRowSelected()
{
    // indexOfTopLevelItem gives -1 when no item is current, so nothing changes in that case.
    const int row = m_fields->indexOfTopLevelItem(m_fields->currentItem());
    if (row < 0 || size_t(row) >= m_mapping.rows.size())
        return;
    m_target->setCurrentIndex(m_mapping.rows[size_t(row)].target);
    m_grid->selectColumn(row);
}

// target is the index activated in m_target, the same index space as a mapping row's target. It is
// stored in the mapping and shown in the list's second column.
void TFormImportExportFromExcel::targetChosen(int target)
{
    const int row = m_fields->indexOfTopLevelItem(m_fields->currentItem());
    if (row < 0 || size_t(row) >= m_mapping.rows.size())
        return;
    m_mapping.rows[size_t(row)].target = target;
    m_fields->currentItem()->setText(1, m_target->itemText(target));
}

void TFormImportExportFromExcel::BitBtn1Click()
{
    // One target per mapping row, in the list's order.
    const std::vector<int> targets = m_mapping.targets();
    ContactImport import(m_tables, m_prompter);
    import.RebuildIndexes = [this] { emit indexesRebuildWanted(); };
    // The wait cursor lasts until the function returns, which covers importRows.
    const WaitCursor wait;
    import.importRows(m_source, targets, m_groupName->currentText());
}
