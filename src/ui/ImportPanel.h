#pragma once

#include <QWidget>
#include <vector>

class PictureImport;
class QLabel;
class QPushButton;

// The panel that replaces the main window's pages while contacts are imported in bulk: the
// running counts, the picture being imported and "S T O P".
class ImportPanel : public QWidget {
    Q_OBJECT
public:
    ImportPanel(PictureImport& pictures, QWidget* parent = nullptr);

    // What the panel hides while it shows, and the picture control it borrows.
    std::vector<QWidget*> hiddenWhileImporting;
    QWidget* picture = nullptr;

    void BeginImportPanel();
    // Answers the summary message when asked for (empty otherwise).
    QString EndImportPanel(bool summary);
    // Shows the counts as they stand.
    void showCounts();

signals:
    // The panel is up: the views are to let go of the membership table meanwhile.
    void viewsDetachWanted();
    // The import is over: the search lists and the search are to follow what it brought in,
    // before the pages come back.
    void searchListsRefreshWanted();
    // The pages are back: the views are to show the membership table again.
    void viewsAttachWanted();

private:
    PictureImport& m_pictures;
    QLabel* m_scanned = nullptr;
    QLabel* m_imported = nullptr;
    QLabel* m_invalid = nullptr;
    QLabel* m_existing = nullptr;
    QPushButton* m_stop = nullptr;
    // Where the borrowed picture came from, to put it back exactly there.
    struct PictureHome {
        QWidget* parent = nullptr;
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        Qt::Alignment alignment;
    } m_pictureHome;
    std::vector<QWidget*> m_hidden;
};
