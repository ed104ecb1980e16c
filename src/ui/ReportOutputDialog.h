#pragma once

#include <QDialog>

class QRadioButton;
class QSpinBox;

// "Output Options": where a report goes (the printer, the preview, or a PDF file) and how many
// copies the printer makes.
class ReportOutputDialog : public QDialog {
    Q_OBJECT
public:
    enum class Destination { Printer, Preview, PdfFile };

    explicit ReportOutputDialog(QWidget* parent = nullptr);

    Destination destination() const;
    int copies() const;

private:
    QRadioButton* m_printer;
    QRadioButton* m_preview;
    QRadioButton* m_pdf;
    QSpinBox* m_copies;
};
