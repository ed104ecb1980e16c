/*
 * Builds the Print page's layout buttons and its "which to print" choice, and turns a click into a
 * report. A click loads the layout file for the kind and asks for a destination. It then opens a
 * ContactReport over the chosen contacts, draws to a printer, a preview or a PDF file, and closes
 * the report. ButtonPrintOneClick reuses that path with the Selected choice and the 1x1 layout,
 * then restores the choice. Button7Click prints the current contact's picture file alone.
 * printerSetUp shows the print dialog by default, and every handler returns at once while no
 * prompter is set.
 */
#include "PrintPage.h"

#include "ContactFields.h"
#include "ContactLifecycle.h"
#include "ContactReport.h"
#include "ContactSearch.h"
#include "ContactTables.h"
#include "PicturePrint.h"
#include "Prompter.h"
#include "ReportOutputDialog.h"
#include "ReportStatus.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

QStringList contactFieldNames()
{
    QStringList names;
    // The names of every field of the photos table, handed to loadReportLayout with the layout
    // file.
    for (const FieldDef& field : ContactTables::photosFields())
        names << field.name;
    return names;
}

// The wait cursor while a report is drawn, the arrow again however the drawing ends.
auto waitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor when it goes out of scope, so an early return or an exception
    // still ends the wait. Callers keep it in a named variable for the whole drawing.
    return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

} // namespace

PrintPage::PrintPage(ContactTables& tables, ContactSearch& search, ContactLifecycle& lifecycle,
                     QWidget* parent)
    : QWidget(parent), m_tables(tables), m_search(search), m_lifecycle(lifecycle)
{
    setObjectName(QStringLiteral("TabSheetPrint"));
    setAutoFillBackground(true);
    // Returning false, as on a cancelled dialog, stops the printing before anything is drawn.
    printerSetUp = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, window());
        return dialog.exec() == QDialog::Accepted;
    };
    // Close margins: the page fits beside the left pages on the smallest screen.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    auto* layouts = new QWidget(this);
    auto* grid = new QGridLayout(layouts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    auto* label = new QLabel(
        TranslateText(QStringLiteral("Photos per page (horizontal x vertical)")), layouts);
    label->setObjectName(QStringLiteral("LabelPhotosPerPage"));
    grid->addWidget(label, 0, 0, 1, 4);
    addLayoutButton(grid, 1, 0, "ButtonShowPhotoAlbum", "4 x 7 ", ReportKind::Photos4x7);
    addLayoutButton(grid, 1, 1, "ButtonShowPhotoAlbum2x3", "2 x 3", ReportKind::Photos2x3);
    addLayoutButton(grid, 1, 2, "ButtonShowPhotoAlbum2x2", "2 x 2", ReportKind::Photos2x2);
    addLayoutButton(grid, 1, 3, "ButtonShowPhotoAlbum1x1", "1 x 1", ReportKind::Photos1x1);
    addLayoutButton(grid, 2, 0, "ButtonListInPortrait", "List in portrait mode",
                    ReportKind::ListPortrait);
    addLayoutButton(grid, 3, 0, "ButtonListInLandscape", "List in landscape mode",
                    ReportKind::ListLandscape);
    row->addWidget(layouts, 0, Qt::AlignTop);

    auto* which = new QGroupBox(this);
    which->setObjectName(QStringLiteral("RadioGroupWhichToPrint"));
    auto* whichLayout = new QVBoxLayout(which);
    whichLayout->setContentsMargins(6, 4, 6, 4);
    whichLayout->setSpacing(0);
    m_which = new QButtonGroup(which);
    const char* items[] = {"all", "selected", "to cursor", "from cursor"};
    for (int item = 0; item < 4; ++item) {
        auto* radio = new QRadioButton(TranslateText(QString::fromUtf8(items[item])), which);
        radio->setObjectName(QStringLiteral("RadioGroupWhichToPrintItem%1").arg(item));
        m_which->addButton(radio, item);
        whichLayout->addWidget(radio);
    }
    // "all" is checked from the start, so whichToPrint always has a choice to read.
    m_which->button(0)->setChecked(true);
    row->addWidget(which, 0, Qt::AlignTop);
    row->addStretch(1);
}

void PrintPage::addLayoutButton(QGridLayout* grid, int row, int column, const char* objectName,
                                const char* caption, ReportKind kind)
{
    QPushButton* button = TranslatedButton(objectName, caption, grid->parentWidget());
    connect(button, &QPushButton::clicked, this, [this, kind] { ButtonShowPhotoAlbumClick(kind); });
    // The buttons on row 1 take one cell each; the list buttons span all four columns.
    grid->addWidget(button, row, column, 1, row == 1 ? 1 : 4);
}

QPushButton* PrintPage::createPrintOneButton(QWidget* parent)
{
    m_printOne = TranslatedButton("ButtonPrintOne", "Print", parent);
    // The button is enabled only while the search found contacts, and showResultCount keeps it in
    // step afterwards.
    m_printOne->setEnabled(m_search.ResultCount() > 0);
    connect(m_printOne, &QPushButton::clicked, this, &PrintPage::ButtonPrintOneClick);
    return m_printOne;
}

void PrintPage::showResultCount(int count)
{
    // Before createPrintOneButton there is no button to update.
    if (m_printOne)
        m_printOne->setEnabled(count > 0);
}

WhichToPrint PrintPage::whichToPrint() const
{
    // With no radio checked, checkedId is -1, which is taken as 0, the first choice.
    return WhichToPrint(std::max(0, m_which->checkedId()));
}

QString PrintPage::rowPictureFile() const
{
    // The page's own temporary directory is used when it exists, otherwise the system's.
    const QString directory = m_temporary.isValid() ? m_temporary.path() : QDir::tempPath();
    return QDir(directory).filePath(QStringLiteral("temp.bmp"));
}

QString PrintPage::choosePdfFile()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = TranslateText(QStringLiteral("Save as PDF"));
    request.proposed = QDir::home().filePath(QStringLiteral("contacts.pdf"));
    request.filter = QStringLiteral("PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    // The name is empty when the user cancelled.
    return m_prompter->fileName(request);
}

void PrintPage::ButtonShowPhotoAlbumClick(ReportKind kind)
{
    if (!m_prompter)
        return;
    if (m_search.ResultCount() == 0) {
        m_prompter->confirmation(TranslateText(QStringLiteral("No contacts available.")));
        return;
    }
    // The layout file for this kind is looked up against the executable's directory.
    const QString path =
        reportLayoutPath(reportFileName(kind), QCoreApplication::applicationDirPath());
    const ReportLayoutLoad load = loadReportLayout(path, contactFieldNames());
    if (!load.layout) {
        qCWarning(lcUi) << "A report layout did not load:" << load.error;
        m_prompter->error(load.error);
        return;
    }
    const ReportLayout& layout = *load.layout;
    ReportOutputDialog output(window());
    if (output.exec() != QDialog::Accepted)
        return;

    ContactReport report(m_tables, m_search, m_lifecycle);
    report.rowPictureFile = rowPictureFile();
    // begin returns error text; an empty text means the report is open.
    if (const QString error = report.begin(whichToPrint()); !error.isEmpty()) {
        m_prompter->error(error);
        return;
    }
    // From here on every return, including a cancelled set-up, closes the report through end.
    const auto backToCurrentRow = qScopeGuard([&report] { report.end(); });
    // On a cancel pages stays -1, so the check at the end reports only a draw that returned 0.
    int pages = -1; // not drawn: the user cancelled
    QString target;
    switch (output.destination()) {
    case ReportOutputDialog::Destination::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("ReportPrinter Report"));
        printer.setCopyCount(output.copies());
        printer.setPageLayout(layout.pageLayout());
        if (!printerSetUp(printer))
            return;
        const auto cursor = waitCursor();
        ReportStatus status(QStringLiteral("Printing page %p"), window());
        // The status shows each page number as it is drawn.
        pages = report.draw(layout, printer, [&status](int page) { status.showPage(page); });
        target = printer.printerName();
        break;
    }
    case ReportOutputDialog::Destination::Preview: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("ReportPrinter Report"));
        printer.setPageLayout(layout.pageLayout());
        QPrintPreviewDialog preview(&printer, window());
        preview.setObjectName(QStringLiteral("ReportPreview"));
        preview.setWindowTitle(TranslateText(QStringLiteral("Report Preview")));
        // The preview opens at 100%.
        if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
            pages->setZoomFactor(1.0);
        // The preview asks for its pages whenever it needs them, possibly more than once. Each
        // request draws the whole report again into the preview's printer while the report stays
        // open.
        connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* shown) {
            const auto cursor = waitCursor();
            ReportStatus status(QStringLiteral("Generating page %p"), &preview);
            if (report.draw(layout, *shown, [&status](int page) { status.showPage(page); }) == 0)
                qCWarning(lcUi) << "The report preview could not be drawn";
        });
        preview.exec();
        // A preview gives no page count to check, and the guard closes the report on this return.
        return;
    }
    case ReportOutputDialog::Destination::PdfFile: {
        target = choosePdfFile();
        if (target.isEmpty())
            return;
        const auto cursor = waitCursor();
        QPdfWriter writer(target);
        // The PDF is drawn at 300 dots per inch.
        writer.setResolution(300);
        writer.setTitle(layout.title);
        writer.setCreator(QStringLiteral("Veltrano Contact Manager"));
        ReportStatus status(QStringLiteral("Generating page %p"), window());
        pages = report.draw(layout, writer, [&status](int page) { status.showPage(page); });
        break;
    }
    }
    // Zero pages means the draw failed, and the message names the printer or the file in target.
    if (pages == 0) {
        const QString text = TranslateText(QStringLiteral("The report could not be printed:")) +
                             QLatin1Char('\n') + QDir::toNativeSeparators(target);
        qCWarning(lcUi) << text;
        m_prompter->error(text);
    }
}

void PrintPage::ButtonPrintOneClick()
{
    const int before = m_which->checkedId();
    // The choice is switched to "selected" for the duration, so the one-photo report covers the
    // selected contacts.
    m_which->button(int(WhichToPrint::Selected))->setChecked(true);
    // The earlier choice is put back however the report ends.
    const auto putBack = qScopeGuard([this, before] { m_which->button(before)->setChecked(true); });
    ButtonShowPhotoAlbumClick(ReportKind::Photos1x1);
}

void PrintPage::Button7Click()
{
    if (!m_prompter)
        return;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    try {
        // If either table is editing, the memberships table is posted first; a failure stops
        // before anything is printed.
        if (m_tables.ClientDataSetPhotos.isEditing() || memberships.isEditing())
            memberships.post();
    } catch (const TableError& error) {
        m_prompter->error(
            TranslateText(QStringLiteral("The contact being edited could not be saved:")) +
            QLatin1Char('\n') + error.message());
        return;
    }
    if (!m_lifecycle.hasCurrentContact()) {
        m_prompter->confirmation(TranslateText(QStringLiteral("No contacts available.")));
        return;
    }
    // NameOriginal holds the path of the contact's picture file.
    const QString file = m_tables.ClientDataSetPhotos.asString(ContactField::NameOriginal);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(file).fileName());
    // The printer is set up before the file is read, so a cancel reads nothing.
    if (!printerSetUp(printer))
        return;
    QImageReader reader(file);
    // Auto-transform applies the orientation stored in the file, so a rotated photo prints
    // upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        const QString text = TranslateText(QStringLiteral("The picture file could not be read:")) +
                             QLatin1Char('\n') + QDir::toNativeSeparators(file) +
                             QLatin1Char('\n') + reader.errorString();
        qCWarning(lcUi) << text;
        m_prompter->error(text);
        return;
    }
    // A false answer from PrintPictureScaled gives an error naming the printer.
    if (!PrintPictureScaled(picture, printer))
        m_prompter->error(TranslateText(QStringLiteral("The report could not be printed:")) +
                          QLatin1Char('\n') + printer.printerName());
}
