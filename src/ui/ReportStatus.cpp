/*
 * Shows a small dialog with a centred label that reports the page a report is at. showPage puts
 * the page number into the translated text and shows the dialog on its first call.
 */
#include "ReportStatus.h"

#include "TranslateText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

ReportStatus::ReportStatus(const QString& pageText, QWidget* parent)
    : QDialog(parent), m_pageText(TranslateText(pageText)), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("ReportStatus"));
    setWindowTitle(TranslateText(QStringLiteral("Report Status")));
    m_label->setObjectName(QStringLiteral("LabelReportStatus"));
    m_label->setMinimumWidth(260);
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

void ReportStatus::showPage(int page)
{
    // The text is copied before replace, so "%p" stays in m_pageText for the next page: page 3
    // with "Generating page %p" shows "Generating page 3".
    m_label->setText(QString(m_pageText).replace(QStringLiteral("%p"), QString::number(page)));
    if (!isVisible())
        show();
    // Lets the windows repaint while clicks and keys are held back.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
