#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QSet>

class ContactDropTarget;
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

    // A widget of the views: it takes any drop, with everything on it, and acts on none
    // (the grids swap panels themselves).
    void addViewsArea(QWidget* area);
    // A widget outside the views that takes drops, with everything on it, by `target`'s rules.
    void addTarget(QWidget* area, ContactDropTarget& target);
    // A grid whose panels are dragged, and dropped onto.
    void addGrid(ControlGridView* grid);

private:
    void DBCtrlGridThumbPhotosStartDrag();
    void DBCtrlGridThumbPhotosDragOver(ControlGridView* source, const QPoint& globalPoint);
    void DBCtrlGridThumbPhotosEndDrag(ControlGridView* source, const QPoint& globalPoint);
    void swapWithPanelAt(ControlGridView* grid, const QPoint& point);
    // The area under a point of the screen, if it takes the drop now.
    QWidget* acceptingAreaAt(ControlGridView* source, const QPoint& globalPoint) const;

    ContactTables& m_tables;
    ContactLifecycle& m_lifecycle;
    QSet<QWidget*> m_viewsAreas;
    QHash<QWidget*, ContactDropTarget*> m_targets;
    qint64 m_draggedOrder = 0;
};
