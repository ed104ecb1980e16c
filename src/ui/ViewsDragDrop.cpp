/*
 * Follows a panel drag across the window. The start records the dragged row's Order and sets a
 * drag cursor. Each move switches the cursor according to whether the area under it accepts the
 * drop. The drop either swaps two membership rows or hands the drop to a registered target. Views
 * areas accept any drop, while targets decide through acceptsContactDrop. The override cursor set
 * at the start is restored on drop or cancel.
 */
#include "ViewsDragDrop.h"

#include "ContactDropTarget.h"
#include "ContactGroups.h"
#include "ContactTables.h"
#include "ControlGridView.h"

#include <QApplication>
#include <QWidget>

ViewsDragDrop::ViewsDragDrop(ContactTables& tables, ContactLifecycle& lifecycle, QObject* parent)
    : QObject(parent), m_tables(tables), m_lifecycle(lifecycle)
{
}

void ViewsDragDrop::addViewsArea(QWidget* area)
{
    m_viewsAreas.insert(area);
}

void ViewsDragDrop::addTarget(QWidget* area, ContactDropTarget& target)
{
    m_targets.insert(area, &target);
}

void ViewsDragDrop::addGrid(ControlGridView* grid)
{
    addViewsArea(grid);
    connect(grid, &ControlGridView::panelDragStarted, this,
            &ViewsDragDrop::DBCtrlGridThumbPhotosStartDrag);
    connect(grid, &ControlGridView::panelDragMoved, this,
            [this, grid](const QPoint& point) { DBCtrlGridThumbPhotosDragOver(grid, point); });
    connect(grid, &ControlGridView::panelDropped, this,
            [this, grid](const QPoint& point) { DBCtrlGridThumbPhotosEndDrag(grid, point); });
    connect(grid, &ControlGridView::panelDragCancelled, this,
            [] { QApplication::restoreOverrideCursor(); });
}

void ViewsDragDrop::DBCtrlGridThumbPhotosStartDrag()
{
    // Reads Order from the membership table's current record, which is taken as the dragged
    // panel's row.
    m_draggedOrder = m_tables.ClientDataSetNamesGroups.asInteger(QStringLiteral("Order"));
    QApplication::setOverrideCursor(Qt::DragMoveCursor);
}

// The cursor tells whether the place under it would take the contact.
void ViewsDragDrop::DBCtrlGridThumbPhotosDragOver(ControlGridView* source,
                                                  const QPoint& globalPoint)
{
    QApplication::changeOverrideCursor(acceptingAreaAt(source, globalPoint) ? Qt::DragMoveCursor
                                                                            : Qt::ForbiddenCursor);
}

void ViewsDragDrop::DBCtrlGridThumbPhotosEndDrag(ControlGridView* source, const QPoint& globalPoint)
{
    // The cursor is restored first, so it is undone whatever the drop does.
    QApplication::restoreOverrideCursor();
    QWidget* area = acceptingAreaAt(source, globalPoint);
    // A grid area swaps panels and a target area is told of the drop; any other views area does
    // nothing.
    if (auto* grid = qobject_cast<ControlGridView*>(area))
        swapWithPanelAt(grid, grid->viewport()->mapFromGlobal(globalPoint));
    else if (ContactDropTarget* target = m_targets.value(area))
        target->contactDropped();
}

// Dropped onto a panel: that panel's row and the dragged one trade contacts and groups, so
// the two contacts swap places; the panel dropped onto stays current.
void ViewsDragDrop::swapWithPanelAt(ControlGridView* grid, const QPoint& point)
{
    const QModelIndex index = grid->indexAt(point);
    if (!index.isValid())
        return;
    // The panel is made current before Order is read, so the value read belongs to the row dropped
    // onto.
    grid->setCurrentIndex(index);
    const qint64 target = m_tables.ClientDataSetNamesGroups.asInteger(QStringLiteral("Order"));
    // Dropping a panel onto itself changes nothing.
    if (target != m_draggedOrder)
        SwapMembershipRows(m_tables, m_lifecycle, m_draggedOrder, target);
}

QWidget* ViewsDragDrop::acceptingAreaAt(ControlGridView* source, const QPoint& globalPoint) const
{
    QWidget* window = source->window();
    QWidget* widget = window->childAt(window->mapFromGlobal(globalPoint));
    // Walks up from the deepest widget under the point to the first registered area, so a point
    // over any child counts for its area.
    while (widget && !m_viewsAreas.contains(widget) && !m_targets.contains(widget))
        widget = widget->parentWidget();
    if (!widget || m_viewsAreas.contains(widget))
        return widget;
    // Only a target's rule can refuse. A point over no registered area yields null.
    return m_targets.value(widget)->acceptsContactDrop() ? widget : nullptr;
}
