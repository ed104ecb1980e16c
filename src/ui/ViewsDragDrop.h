#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <functional>

class ContactLifecycle;
class ContactTables;
class ControlGridView;
class QWidget;

// Contacts dragged from the panel grids within the window: onto another panel, where the two
// membership rows trade their contacts and groups, or onto the other places that take them
// (the Groups page). The grids follow the drag with their own mouse handling; the place under
// the mouse is looked up in the window when the button comes up.
class ViewsDragDrop : public QObject {
    Q_OBJECT
public:
    ViewsDragDrop(ContactTables& tables, ContactLifecycle& lifecycle, QObject* parent = nullptr);

    // A widget that takes drops, with everything on it, while `accepts` says so; `drop` acts
    // on the dragged row, which is the current one. Adding a widget again replaces its rules.
    void addTarget(QWidget* target, std::function<bool()> accepts, std::function<void()> drop);
    // A grid whose panels are dragged, and dropped onto.
    void addGrid(ControlGridView* grid);

private:
    struct Target {
        std::function<bool()> accepts;
        std::function<void()> drop;
    };
    void DBCtrlGridThumbPhotosStartDrag();
    void DBCtrlGridThumbPhotosDragOver(ControlGridView* source, const QPoint& globalPoint);
    void DBCtrlGridThumbPhotosEndDrag(ControlGridView* source, const QPoint& globalPoint);
    void swapWithPanelAt(ControlGridView* grid, const QPoint& point);
    // The target under a point of the screen, if it takes the drop now.
    QWidget* acceptingTargetAt(ControlGridView* source, const QPoint& globalPoint) const;

    ContactTables& m_tables;
    ContactLifecycle& m_lifecycle;
    QHash<QWidget*, Target> m_targets;
    qint64 m_draggedOrder = 0;
};
