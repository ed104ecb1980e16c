#pragma once

#include <QMenu>

class ContactSearch;
class ViewsHost;

// The views' context menu. Items whose features are not in the program yet stay disabled.
// The enabling rules look at the search's results and at the window: while the Contact page
// shows beside the views, "Show on the left" has nothing to do.
class ViewsContextMenu : public QMenu {
    Q_OBJECT
public:
    ViewsContextMenu(const ContactSearch& search, const ViewsHost& host, QWidget* parent = nullptr);

    QAction* showOnTheLeft() const { return m_showOnTheLeft; }
    QAction* remove() const { return m_remove; }
    QAction* groupItem() const { return m_groupItem; }

    // Enables and captions the items as the menu opens.
    void PopupMenuPhotoPopup();

private:
    QAction* item(QMenu* menu, const char* objectName, const char* caption, bool available);

    const ContactSearch& m_search;
    const ViewsHost& m_host;
    QList<QAction*> m_available;
    QAction* m_showOnTheLeft;
    QAction* m_groupItem;
    QAction* m_remove;
};
