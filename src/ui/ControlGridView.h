#pragma once

#include <QAbstractItemView>
#include <QSize>
#include <optional>

// A grid of equal panels, one membership row each, columns × rows of them at a time; the
// shown page moves with the current row. Panels keep their designed size: a larger grid
// shows more of them (see applyDesignedSize).
class ControlGridView : public QAbstractItemView {
    Q_OBJECT
public:
    // With fixed columns only the number of rows follows the grid's size.
    ControlGridView(const QSize& designedPanel, int columns, int rows, bool fixedColumns,
                    QWidget* parent = nullptr);

    // The resize rule: as many rows (and, unless the columns are fixed, columns) as panels of
    // the designed size fit in the grid. Runs on every resize.
    void applyDesignedSize();
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int panelCount() const { return m_columns * m_rows; }
    QSize designedPanelSize() const { return m_designedPanel; }
    // The panel size as drawn: the grid shared out among its panels.
    QSize panelSize() const;
    // The first row of the shown page.
    int topRow() const { return m_topRow; }
    // The panel under a point of the grid: its index among the shown panels.
    static int PanelAt(int panelCount, int columns, const QSize& panel, const QPoint& point);

    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // The number of panels shown changed.
    void shapeChanged();
    // A left click or double click on a panel, with the point inside the grid.
    void panelClicked(const QModelIndex& index, const QPoint& point);
    void panelDoubleClicked(const QModelIndex& index, const QPoint& point);
    // The current panel is dragged: it started, it moved to a point on the screen, and it was
    // let go there. The grid follows the drag itself, so it never waits on the platform.
    void panelDragStarted();
    void panelDragMoved(const QPoint& globalPoint);
    void panelDropped(const QPoint& globalPoint);
    // Escape during a drag: nothing is dropped when the button comes up.
    void panelDragCancelled();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return 0; }
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    QModelIndex rowIndex(int row) const;
    void setTopRow(int row);

    QSize m_designedPanel;
    int m_columns;
    int m_rows;
    bool m_fixedColumns;
    int m_topRow = 0;
    // Where a button went down, until it is released; and what became of that press.
    enum class DragState { None, Dragging, Cancelled };
    std::optional<QPoint> m_pressPoint;
    DragState m_drag = DragState::None;
};
