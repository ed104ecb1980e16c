/*
 * Shows the rows of a model as a grid of panels, one row per panel, starting at m_topRow and drawn
 * by the item delegate. Resizing works out how many rows and columns of panels fit the designed
 * panel size, and the panels then stretch to share the viewport evenly. The top row is always kept
 * at the start of a line of panels, and changes of the current row scroll it into view. Mouse
 * handling turns a press followed by a move with one button held into a drag. The drag is reported
 * through signals and can be cancelled with Escape. A right-button release that did not drag opens
 * the context menu.
 */
#include "ControlGridView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <utility>

ControlGridView::ControlGridView(const QSize& designedPanel, int columns, int rows,
                                 bool fixedColumns, QWidget* parent)
    : QAbstractItemView(parent), m_designedPanel(designedPanel), m_columns(columns), m_rows(rows),
      m_fixedColumns(fixedColumns)
{
    // Scroll bars stay off because scrolling follows the current row, through scrollTo and the
    // wheel.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ControlGridView::applyDesignedSize()
{
    const QSize area = viewport()->size();
    // The whole viewport is divided by the designed panel size, with at least 1 of each. For
    // example, a 500-pixel height with 120-pixel panels gives 4 rows; columns are worked out the
    // same way unless they are fixed.
    const int rows = qMax(1, area.height() / qMax(1, m_designedPanel.height()));
    const int columns =
        m_fixedColumns ? m_columns : qMax(1, area.width() / qMax(1, m_designedPanel.width()));
    const bool changed = rows != m_rows || columns != m_columns;
    m_rows = rows;
    m_columns = columns;
    // The top row is clamped again and the current row kept in view, because the new shape changes
    // both.
    setTopRow(m_topRow);
    scrollTo(currentIndex());
    viewport()->update();
    // shapeChanged is emitted only when the number of rows or columns actually changed.
    if (changed)
        emit shapeChanged();
}

void ControlGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    applyDesignedSize();
}

QSize ControlGridView::panelSize() const
{
    const QSize area = viewport()->size();
    // Panels share the viewport evenly, so a 500 by 375 viewport with 4 columns and 3 rows gives
    // 125 by 125 panels.
    return {qMax(1, area.width() / m_columns), qMax(1, area.height() / m_rows)};
}

int ControlGridView::PanelAt(int panelCount, int columns, const QSize& panel, const QPoint& point)
{
    // The slot is the column plus the row times columns, capped at the last slot. For example,
    // with 125-pixel panels and 3 columns, the point (260,140) gives 2 + 1 * 3 = 5.
    return qMin(panelCount - 1, point.x() / qMax(1, panel.width()) +
                                    (point.y() / qMax(1, panel.height())) * columns);
}

QModelIndex ControlGridView::rowIndex(int row) const
{
    return model() && row >= 0 ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

QModelIndex ControlGridView::indexAt(const QPoint& point) const
{
    const QSize panel = panelSize();
    // Points in the leftover strip right of or below the whole panels, and points at negative
    // positions, hit nothing.
    if (point.x() < 0 || point.y() < 0 || point.x() >= panel.width() * m_columns ||
        point.y() >= panel.height() * m_rows)
        return {};
    return rowIndex(m_topRow + PanelAt(panelCount(), m_columns, panel, point));
}

QRect ControlGridView::visualRect(const QModelIndex& index) const
{
    // The slot is counted from the top row; rows outside the visible window get an empty
    // rectangle. With top 6 and 3 columns, row 8 is slot 2, which is column 2 of the first line.
    const int slot = index.isValid() ? index.row() - m_topRow : -1;
    if (slot < 0 || slot >= panelCount())
        return {};
    const QSize panel = panelSize();
    return {QPoint((slot % m_columns) * panel.width(), (slot / m_columns) * panel.height()), panel};
}

void ControlGridView::setTopRow(int row)
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    // Whole lines of panels, and no empty line at the end while rows remain above.
    const int lastTop = qMax(0, ((count + m_columns - 1) / m_columns - m_rows) * m_columns);
    // The requested row is first moved down to the start of its line, then kept between 0 and the
    // last allowed top.
    const int top = qBound(0, row - row % m_columns, lastTop);
    if (top != m_topRow) {
        m_topRow = top;
        viewport()->update();
    }
}

void ControlGridView::scrollTo(const QModelIndex& index, ScrollHint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    if (row < m_topRow)
        setTopRow(row);
    else if (row >= m_topRow + panelCount())
        setTopRow((row / m_columns - m_rows + 1) * m_columns);
}

QModelIndex ControlGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    if (count == 0)
        return {};
    // Without a current row, moves count from row 0; every target is clamped to the model's rows
    // at the end.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    int target = row;
    switch (action) {
    case MoveLeft:
    case MovePrevious:
        target = row - 1;
        break;
    case MoveRight:
    case MoveNext:
        target = row + 1;
        break;
    case MoveUp:
        target = row - m_columns;
        break;
    case MoveDown:
        target = row + m_columns;
        break;
    case MovePageUp:
        target = row - panelCount();
        break;
    case MovePageDown:
        target = row + panelCount();
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = count - 1;
        break;
    }
    return rowIndex(qBound(0, target, count - 1));
}

void ControlGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags)
{
    // Only the top-left corner of the rectangle is used, and the whole row under it is selected.
    const QModelIndex index = indexAt(rect.topLeft());
    if (index.isValid())
        selectionModel()->select(index, flags | QItemSelectionModel::Rows);
}

QRegion ControlGridView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QModelIndex& index : selection.indexes())
        region += visualRect(index);
    return region;
}

void ControlGridView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // The background is filled first because the viewport is not marked opaque; only rows in the
    // visible window are drawn.
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    if (!model())
        return;
    const int count = model()->rowCount(rootIndex());
    const int last = qMin(count, m_topRow + panelCount());
    for (int row = m_topRow; row < last; ++row) {
        const QModelIndex index = rowIndex(row);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        // The current row is drawn as selected and focused, whatever the selection model holds.
        if (index == currentIndex())
            option.state |= QStyle::State_Selected | QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// The wheel moves the current row by one line of panels, as the keys do.
void ControlGridView::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units. Smaller deltas give 0 steps and are ignored. One notch away
    // from the user with 3 columns moves the current row up by 3.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0 || !model() || model()->rowCount(rootIndex()) == 0)
        return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    const int count = model()->rowCount(rootIndex());
    setCurrentIndex(rowIndex(qBound(0, row - steps * m_columns, count - 1)));
    event->accept();
}

void ControlGridView::mousePressEvent(QMouseEvent* event)
{
    // Presses are ignored while a drag is running or after it has been cancelled, until the
    // buttons are released.
    if (m_drag != DragState::None)
        return;
    // Any button makes the panel under the mouse the current one, so a right click acts on it.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        setCurrentIndex(index);
    // The press point is kept for the drag distance check and cleared on release.
    m_pressPoint = event->position().toPoint();
    QAbstractItemView::mousePressEvent(event);
}

// Moving with exactly the left or exactly the right button held, more than 8 pixels away from
// the press (across plus down), drags the current panel. Held buttons never select other
// panels on the way.
void ControlGridView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves with no button held go to the base class; moves with a button held never do, so no
    // selection is made on the way.
    if (event->buttons() == Qt::NoButton) {
        QAbstractItemView::mouseMoveEvent(event);
        return;
    }
    constexpr int DragDistance = 8;
    const bool oneButton =
        event->buttons() == Qt::LeftButton || event->buttons() == Qt::RightButton;
    // A drag starts only once per press, and only from a press in this view with a current row.
    if (m_drag == DragState::None && m_pressPoint && oneButton && currentIndex().isValid() &&
        (event->position().toPoint() - *m_pressPoint).manhattanLength() > DragDistance) {
        m_drag = DragState::Dragging;
        emit panelDragStarted();
    }
    if (m_drag == DragState::Dragging)
        emit panelDragMoved(event->globalPosition().toPoint());
}

void ControlGridView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressPoint.reset();
    const QPoint point = event->position().toPoint();
    // The drag state is read and reset to None in one step. Both a finished drag and a cancelled
    // one swallow the release, so neither counts as a click or opens a menu.
    const DragState drag = std::exchange(m_drag, DragState::None);
    if (drag == DragState::Dragging) // a drop is no click
        emit panelDropped(event->globalPosition().toPoint());
    if (drag != DragState::None)
        return;
    QAbstractItemView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(point);
    if (event->button() == Qt::LeftButton && index.isValid())
        emit panelClicked(index, point);
    // The menu event is sent with the Other reason, so viewportEvent lets it through to the usual
    // context-menu handling.
    if (event->button() == Qt::RightButton) {
        QContextMenuEvent menu(QContextMenuEvent::Other, point, event->globalPosition().toPoint(),
                               event->modifiers());
        QCoreApplication::sendEvent(viewport(), &menu);
    }
}

// The menu of a right click opens when the button comes up without having dragged, so that
// the right button can drag panels too.
bool ControlGridView::viewportEvent(QEvent* event)
{
    // Menus asked for by the mouse are swallowed, because releases open them instead; menus asked
    // for by the keyboard pass on.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

void ControlGridView::keyPressEvent(QKeyEvent* event)
{
    if (m_drag == DragState::Dragging && event->key() == Qt::Key_Escape) {
        // The state stays Cancelled until release, so later moves emit nothing and presses are
        // ignored.
        m_drag = DragState::Cancelled;
        emit panelDragCancelled();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void ControlGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QAbstractItemView::mouseDoubleClickEvent(event);
    // The base class runs first; the signal is emitted only when the point hits a panel.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit panelDoubleClicked(index, event->position().toPoint());
}

void ControlGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // The view scrolls to the new current row and repaints, because the current row is drawn
    // highlighted.
    scrollTo(current);
    viewport()->update();
}

void ControlGridView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    viewport()->update();
}

void ControlGridView::reset()
{
    QAbstractItemView::reset();
    // The top row goes back to 0, because row positions from the old model no longer apply.
    m_topRow = 0;
    viewport()->update();
}
