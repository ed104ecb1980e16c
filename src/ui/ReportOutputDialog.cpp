/*
 * Builds the output-options dialog and reads the user's choice back from its controls. Three radio
 * buttons pick printer, preview or PDF file, and a copies spin box is live only while the printer
 * is chosen. The caller runs the dialog, then asks destination() and copies().
 */
#include "ReportOutputDialog.h"

#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QRadioButton* choice(const char* objectName, const char* caption, QWidget* parent)
{
    auto* radio = new QRadioButton(TranslateText(QString::fromUtf8(caption)), parent);
    radio->setObjectName(QString::fromLatin1(objectName));
    return radio;
}

} // namespace

ReportOutputDialog::ReportOutputDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportOutputOptions"));
    setWindowTitle(TranslateText(QStringLiteral("Output Options")));
    auto* layout = new QVBoxLayout(this);
    auto* where = new QGroupBox(TranslateText(QStringLiteral("Report destination")), this);
    auto* whereLayout = new QVBoxLayout(where);
    m_printer = choice("RadioButtonPrinter", "Printer", where);
    m_preview = choice("RadioButtonPreview", "Preview", where);
    m_pdf = choice("RadioButtonPdfFile", "Save as PDF", where);
    // Preview is the starting choice, so accepting the dialog unchanged sends the report to the
    // preview.
    m_preview->setChecked(true);
    whereLayout->addWidget(m_printer);
    whereLayout->addWidget(m_preview);
    whereLayout->addWidget(m_pdf);
    layout->addWidget(where);
    auto* form = new QFormLayout;
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("SpinBoxCopies"));
    // The range is 1 to 99, so the spin box starts at its minimum, 1.
    m_copies->setRange(1, 99);
    form->addRow(TranslateText(QStringLiteral("Copies")), m_copies);
    layout->addLayout(form);
    // The spin box follows every toggle of the printer button. It starts disabled because the
    // printer button starts unchecked, and checking it later enables it.
    connect(m_printer, &QRadioButton::toggled, m_copies, &QSpinBox::setEnabled);
    m_copies->setEnabled(false);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = TranslatedButton("ButtonOutputOk", "OK", buttons);
    QPushButton* cancel = TranslatedButton("ButtonOutputCancel", "Cancel", buttons);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Only Printer and PDF are tested; any other state falls back to Preview.
ReportOutputDialog::Destination ReportOutputDialog::destination() const
{
    if (m_printer->isChecked())
        return Destination::Printer;
    if (m_pdf->isChecked())
        return Destination::PdfFile;
    return Destination::Preview;
}

int ReportOutputDialog::copies() const
{
    // The spin box value is returned whatever the destination; with Preview or PDF it is the last
    // value set, 1 unless changed.
    return m_copies->value();
}
