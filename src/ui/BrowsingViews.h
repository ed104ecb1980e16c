#pragma once

#include "StatusLine.h"

#include <QObject>
#include <QUrl>
#include <functional>

class QAbstractItemDelegate;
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

// The six views of the visible membership rows on the views' page control, the scroll bar
// beside them that walks the search result, and the status line in the window's caption.
class BrowsingViews : public QObject {
    Q_OBJECT
public:
    // Fills the six pages of `pages`, in their order: "Complete", "List", "Emails", "Large",
    // "Small", "Thumbnail".
    BrowsingViews(ContactTables& tables, ContactSearch& search, ContactLifecycle& lifecycle,
                  QTabWidget* pages, QScrollBar* scrollBar, QObject* parent = nullptr);

    // What the window tells the views.
    std::function<ViewMode()> viewMode;
    std::function<void()> showContactPage;
    std::function<bool()> contactPageBeside;
    // The context menu's "Join to album" / "Remove from album".
    std::function<void()> joinOrRemoveCurrent;

    // Contacts dragged from the panel grids may also be dropped on `target` while `accepts`
    // says so; `drop` then acts on the dragged contact, which is the current one.
    void addDropTarget(QWidget* target, std::function<bool()> accepts, std::function<void()> drop);

    // Scroll bar range and steps for the active view and the number of results.
    void ConfigureScrollBar();
    // The scroll bar follows the current row; the caption follows the scroll bar.
    void membershipScrolled();
    // Writes the caption.
    void showStatus();
    // After bulk changes every picture is read again.
    void forgetPictures();
    // The address a click on a web address opens: HTTP unless it names its scheme.
    static QUrl webAddressUrl(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A click on the e-mail address of a "Complete" panel: an e-mail to the current contact.
    void emailRequested();

private:
    void ScrollBar1Change(int position);
    void followCurrentRow(MembershipModel* model, int row);
    void attach(QAbstractItemView* view, MembershipModel* model, int page);
    ControlGridView* addGrid(int page, const char* objectName, const QSize& panel, int columns,
                             int rows, QAbstractItemDelegate* delegate);
    void addTable(int page, const char* objectName, MembershipModel* model);
    void DBTextClick(const QModelIndex& index, const QPoint& point);
    void showContextMenu(QAbstractItemView* view, const QPoint& point);

    ContactTables& m_tables;
    ContactSearch& m_search;
    ContactLifecycle& m_lifecycle;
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
