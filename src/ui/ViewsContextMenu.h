#pragma once

#include <QMenu>
#include <functional>

// The views' context menu. Items whose features are not in the program yet stay disabled.
class ViewsContextMenu : public QMenu {
    Q_OBJECT
public:
    explicit ViewsContextMenu(QWidget* parent = nullptr);

    // What the enabling rules look at.
    std::function<int()> resultCount;
    std::function<bool()> groupView;
    // The Contact page is showing beside the views: "Show on the left" has nothing to do.
    std::function<bool()> contactPageBeside;

    QAction* showOnTheLeft() const { return m_showOnTheLeft; }
    QAction* remove() const { return m_remove; }
    QAction* groupItem() const { return m_groupItem; }

    // Enables and captions the items as the menu opens.
    void PopupMenuPhotoPopup();

private:
    QAction* item(QMenu* menu, const char* objectName, const char* caption, bool available);

    QList<QAction*> m_available;
    QAction* m_showOnTheLeft;
    QAction* m_groupItem;
    QAction* m_remove;
};
