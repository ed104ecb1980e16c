#pragma once

#include <QObject>
#include <QUrl>

class QTableView;
class QAbstractItemDelegate;
class ContactDropTarget;
class ContactLifecycle;
class ContactSearch;
class ContactTables;
class ControlGridView;
class MembershipModel;
class QAbstractItemView;
class QScrollBar;
class QTabWidget;
class ThumbnailCache;
class ViewsContextMenu;
class ViewsDragDrop;
class ViewsHost;

// The six views of the visible membership rows on the views' page control, the scroll bar
// beside them that walks the search result, and the status line in the window's caption.
class BrowsingViews : public QObject {
    Q_OBJECT
public:
    // Fills the six pages of `pages`, in their order: "Complete", "List", "Emails", "Large",
    // "Small", "Thumbnail". `host` is the window around them.
    BrowsingViews(ContactTables& tables, ContactSearch& search, ContactLifecycle& lifecycle,
                  const ViewsHost& host, QTabWidget* pages, QScrollBar* scrollBar,
                  QObject* parent = nullptr);

    // Contacts dragged from the panel grids may also be dropped on `area`, by `target`'s
    // rules.
    void addDropTarget(QWidget* area, ContactDropTarget& target);

    // Scroll bar range and steps for the active view and the number of results.
    void ConfigureScrollBar();
    // The scroll bar follows the current row; the caption follows the scroll bar.
    void membershipScrolled();
    // After bulk changes every picture is read again.
    void forgetPictures();
    // The address a click on a web address opens: HTTP unless it names its scheme.
    static QUrl webAddressUrl(const QString& address);

public slots:
    // Column titles, dates and every other text shown again in the interface language.
    void languageSwitched();
    // Writes the caption.
    void showStatus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A click on the e-mail address of a "Complete" panel: an e-mail to the current contact.
    void emailRequested();
    // A double click on a picture or a row, or "Show on the left": the Contact page is to
    // show beside the views.
    void contactPageWanted();
    // The context menu's "Join to album" / "Remove from album".
    void joinOrRemoveWanted();

private:
    void ScrollBar1Change(int position);
    void followCurrentRow(MembershipModel* model, int row);
    void attach(QAbstractItemView* view, MembershipModel* model, int page);
    ControlGridView* addGrid(int page, const char* objectName, const QSize& panel, int columns,
                             int rows, QAbstractItemDelegate* delegate);
    void addTable(int page, const char* objectName, MembershipModel* model);
    // Each column keeps its width, widened where its title would be cut.
    static void fitColumnsToTitles(QTableView* table);
    void DBTextClick(const QModelIndex& index, const QPoint& point);
    void showContextMenu(QAbstractItemView* view, const QPoint& point);

    ContactTables& m_tables;
    ContactSearch& m_search;
    ContactLifecycle& m_lifecycle;
    const ViewsHost& m_host;
    QTabWidget* m_pages;
    QScrollBar* m_scrollBar;
    ThumbnailCache* m_pictures;
    MembershipModel* m_panelModel;
    ViewsContextMenu* m_contextMenu;
    ViewsDragDrop* m_dragDrop;
    ControlGridView* m_complete = nullptr;
    QList<QAbstractItemView*> m_views;
    bool m_scrollSync = false;
    bool m_following = false;
};
