#pragma once

#include <QDialog>

class QLabel;

// "Report Status": which page a report is at while it is drawn. The windows repaint between
// pages; the user's input waits until the report is done.
class ReportStatus : public QDialog {
    Q_OBJECT
public:
    // `pageText` holds "%p" where the page number goes ("Generating page %p").
    ReportStatus(const QString& pageText, QWidget* parent);
    void showPage(int page);

private:
    QString m_pageText;
    QLabel* m_label;
};
