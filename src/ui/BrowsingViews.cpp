/*
 * Builds the six browsing views on the page control and keeps them, the scroll bar and the window
 * caption in step with the membership table. The four panel grids share one MembershipModel; the
 * List and Emails tables each own one. When a model's current row changes, followCurrentRow
 * selects and scrolls to it in every view on that model, and a row the user picks is pushed back
 * through moveTo. The scroll bar indexes the search result: moving it finds the membership row by
 * its Order, and membershipScrolled maps that row back to a position. m_scrollSync and m_following
 * stop both loops feeding back.
 */
#include "BrowsingViews.h"

#include "ContactLifecycle.h"
#include "ContactTables.h"
#include "ControlGridView.h"
#include "MembershipModel.h"
#include "PanelDelegates.h"
#include "StatusLine.h"
#include "ThumbnailCache.h"
#include "UiLog.h"
#include "ViewsContextMenu.h"
#include "ViewsDragDrop.h"
#include "ViewsHost.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The tab indices of the page control, in the order the constructor fills them; m_views is indexed
// the same way.
enum Page { Complete, List, Emails, Large, Small, Thumbnail };
// Fixed table row height; ConfigureScrollBar also divides by it to count the rows one table page
// holds.
constexpr int DataGridRowHeight = 20;

// Fields only, without captions or widths, for the model the four panel grids share.
QList<ViewColumn> panelColumns()
{
    QList<ViewColumn> columns;
    for (const char* field : {"Name", "EmailAddress", "WebPageURL", "Group", "Date", "PhoneHome",
                              "PhoneWork", "PhoneMobile", "PhoneIP"})
        columns << ViewColumn{QLatin1String(field)};
    return columns;
}

// The List view: every field a user reads, each under its caption.
QList<ViewColumn> listColumns()
{
    return {{"Name", "Name", 200},
            {"PhoneHome", "Phone (home)", 100},
            {"PhoneWork", "Phone (work)", 100},
            {"PhoneMobile", "Phone (mobile)", 100},
            {"PhoneIP", "Phone (IP)", 100},
            {"EmailAddress", "Email address (personal)", 150},
            {"EmailAddressWork", "Email address (work)", 150},
            {"Date", "Date", 80},
            {"Group", "Group", 150},
            {"Address1", "Address line 1", 124},
            {"Address2", "Address line 2", 124},
            {"City", "City", 124},
            {"StateProvince", "State/Province", 124},
            {"ZipCode", "Zip code", 124},
            {"CountryRegion", "Country/Region", 124},
            {"WebPageURL", "Web page URL", 124},
            {"Fax", "Fax", 124},
            {"Company", "Company", 124},
            {"Pager", "Pager", 124}};
}

QList<ViewColumn> emailColumns()
{
    return {{"Name", "Name", 200},
            {"EmailAddress", "Email", 150},
            {"EmailAddressWork", "Email at Work", 150},
            {"WebPageURL", "Web page URL", 124}};
}

} // namespace

BrowsingViews::BrowsingViews(ContactTables& tables, ContactSearch& search,
                             ContactLifecycle& lifecycle, const ViewsHost& host, QTabWidget* pages,
                             QScrollBar* scrollBar, QObject* parent)
    : QObject(parent), m_tables(tables), m_search(search), m_lifecycle(lifecycle), m_host(host),
      m_pages(pages), m_scrollBar(scrollBar),
      m_pictures(new ThumbnailCache(tables.ClientDataSetPhotos, this)),
      m_panelModel(new MembershipModel(tables.ClientDataSetNamesGroups, panelColumns(), this)),
      m_contextMenu(new ViewsContextMenu(search, host, pages)),
      m_dragDrop(new ViewsDragDrop(tables, lifecycle, this))
{
    // The views and their page control take any drop; only the panel grids act on it.
    m_dragDrop->addViewsArea(pages);
    // The delegates share the thumbnail cache and a callback that answers whether the search
    // currently has any result.
    const PanelPictures pictures{*m_pictures, [this] { return m_search.ResultCount() > 0; }};
    using Name = PicturePanelDelegate::NameStyle;
    m_complete = addGrid(Complete, "DBGridPhotos", {486, 66}, 1, 9,
                         new CompletePanelDelegate(pictures, this));
    addTable(List, "DBGridListaFotos",
             new MembershipModel(tables.ClientDataSetNamesGroups, listColumns(), this));
    addTable(Emails, "DBGrid2",
             new MembershipModel(tables.ClientDataSetNamesGroups, emailColumns(), this));
    addGrid(Large, "DBCtrlGridPhotosNormal", {243, 301}, 2, 2,
            new PicturePanelDelegate(pictures, {223, 247}, Name::Centred, this));
    addGrid(Small, "DBCtrlGridSmallPhotos", {121, 120}, 4, 5,
            new PicturePanelDelegate(pictures, {107, 93}, Name::WordWrapped, this));
    addGrid(Thumbnail, "DBCtrlGridThumbPhotos", {60, 75}, 8, 8,
            new PicturePanelDelegate(pictures, {50, 50}, Name::Small, this));
    connect(m_pictures, &ThumbnailCache::pictureReady, this, [this] {
        if (QAbstractItemView* view = m_views.value(m_pages->currentIndex()))
            view->viewport()->update();
    });

    connect(m_scrollBar, &QScrollBar::valueChanged, this, &BrowsingViews::ScrollBar1Change);
    // Switching tabs changes how many rows one page holds, so the scroll bar is reconfigured for
    // the new view.
    connect(m_pages, &QTabWidget::currentChanged, this, &BrowsingViews::ConfigureScrollBar);

    connect(m_contextMenu->showOnTheLeft(), &QAction::triggered, this,
            &BrowsingViews::contactPageWanted);
    connect(m_contextMenu->groupItem(), &QAction::triggered, this,
            &BrowsingViews::joinOrRemoveWanted);
    connect(m_contextMenu->remove(), &QAction::triggered, this,
            [this] { m_lifecycle.RemoveCurrentRow(); });
}

void BrowsingViews::languageSwitched()
{
    // The four grids share one model, so the set hands each of the three distinct models the
    // switch only once.
    QSet<MembershipModel*> models;
    for (QAbstractItemView* view : std::as_const(m_views))
        models.insert(static_cast<MembershipModel*>(view->model()));
    for (MembershipModel* model : std::as_const(models))
        model->languageSwitched();
    // Titles in the new language may be wider, so table columns are refitted afterwards.
    for (QAbstractItemView* view : std::as_const(m_views))
        if (auto* table = qobject_cast<QTableView*>(view))
            fitColumnsToTitles(table);
}

void BrowsingViews::fitColumnsToTitles(QTableView* table)
{
    const auto* model = static_cast<const MembershipModel*>(table->model());
    // Example: a column stored as 80 wide whose title needs 95 becomes 95 wide; one whose title
    // needs 60 stays 80.
    for (int column = 0; column < model->viewColumns().size(); ++column)
        table->setColumnWidth(column, std::max(model->viewColumns()[column].width,
                                               table->horizontalHeader()->sectionSizeHint(column)));
}

void BrowsingViews::addDropTarget(QWidget* area, ContactDropTarget& target)
{
    m_dragDrop->addTarget(area, target);
}

// Wires a view to its model in both directions and places it alone, without margins, on its page.
void BrowsingViews::attach(QAbstractItemView* view, MembershipModel* model, int page)
{
    view->setModel(model);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& point) { showContextMenu(view, point); });
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, model](const QModelIndex& current) {
                // Ignored while followCurrentRow itself moves the selection, which would otherwise
                // call moveTo again, for invalid indexes, and while model->followingTable() is
                // true.
                if (m_following || !current.isValid() || model->followingTable())
                    return;
                model->moveTo(current.row());
                followCurrentRow(model, model->currentRow()); // a refused move snaps back
            });
    connect(model, &MembershipModel::currentRowChanged, view,
            [this, model](int row) { followCurrentRow(model, row); });
    auto* layout = new QVBoxLayout(m_pages->widget(page));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    // Views are added in page order, so inserting at `page` appends and m_views[page] is that
    // page's view.
    m_views.insert(page, view);
    // Selects the model's present row at once, so a new view does not start out unselected.
    followCurrentRow(model, model->currentRow());
}

ControlGridView* BrowsingViews::addGrid(int page, const char* objectName, const QSize& panel,
                                        int columns, int rows, QAbstractItemDelegate* delegate)
{
    auto* grid = new ControlGridView(panel, columns, rows, page == Complete);
    grid->setObjectName(QLatin1String(objectName));
    grid->setItemDelegate(delegate);
    attach(grid, m_panelModel, page);
    m_dragDrop->addGrid(grid);
    // When the grid's shape changes and it is the visible view, the scroll bar is reconfigured.
    connect(grid, &ControlGridView::shapeChanged, this, [this, grid] {
        if (m_views.value(m_pages->currentIndex()) == grid)
            ConfigureScrollBar();
    });
    connect(grid, &ControlGridView::panelDoubleClicked, this,
            [this, grid, delegate, page](const QModelIndex& index, const QPoint& point) {
                // Pictures answer double clicks; on the "Large" grid the whole panel does.
                const QRect panel = grid->visualRect(index);
                const auto* pictures = dynamic_cast<PicturePanelDelegate*>(delegate);
                // The hit area: the Complete layout's picture rectangle, the whole panel on Large,
                // and the delegate's picture rectangle on Small and Thumbnail, whose delegates are
                // PicturePanelDelegates.
                const QRect picture = page == Complete ? CompletePanelLayout(panel).picture
                                      : page == Large  ? panel
                                                       : pictures->pictureRect(panel);
                if (picture.contains(point))
                    emit contactPageWanted();
            });
    // Only the Complete grid answers single clicks, for its e-mail and web addresses.
    if (page == Complete)
        connect(grid, &ControlGridView::panelClicked, this, &BrowsingViews::DBTextClick);
    return grid;
}

void BrowsingViews::addTable(int page, const char* objectName, MembershipModel* model)
{
    auto* table = new QTableView;
    table->setObjectName(QLatin1String(objectName));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(DataGridRowHeight);
    // ScrollBar1 beside the views scrolls the grids: one vertical scroll bar, not two.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    attach(table, model, page);
    fitColumnsToTitles(table);
    connect(table, &QAbstractItemView::doubleClicked, this, &BrowsingViews::contactPageWanted);
    // Tables have no shape signal, so eventFilter catches their resizes to recount how many rows a
    // page holds.
    table->installEventFilter(this);
}

// A data grid's page is its height in rows.
bool BrowsingViews::eventFilter(QObject* watched, QEvent* event)
{
    // Only the visible view counts; every event, resize or not, is passed on and none is consumed.
    if (event->type() == QEvent::Resize && watched == m_views.value(m_pages->currentIndex()))
        ConfigureScrollBar();
    return QObject::eventFilter(watched, event);
}

void BrowsingViews::followCurrentRow(MembershipModel* model, int row)
{
    // m_following stays true until the loop ends, so the selection changes made below do not call
    // moveTo again; the rollback restores the earlier value, which keeps nested calls correct.
    const QScopedValueRollback following(m_following, true);
    for (QAbstractItemView* view : std::as_const(m_views)) {
        if (view->model() != model)
            continue;
        // A negative row means no current row: the views on this model lose their selection.
        if (row < 0) {
            view->selectionModel()->clear();
            continue;
        }
        const QModelIndex index = model->index(row, 0);
        // The current index is set only when it differs, but every view is scrolled to the row.
        if (view->currentIndex().row() != row)
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        view->scrollTo(index);
    }
}

void BrowsingViews::ConfigureScrollBar()
{
    QAbstractItemView* view = m_views.value(m_pages->currentIndex());
    if (!view)
        return;
    // For tables one arrow step is one row; for grids a step is one line of panels and a page is
    // every panel shown.
    int page = 1;
    int smallStep = 1;
    if (auto* grid = qobject_cast<ControlGridView*>(view)) {
        page = grid->panelCount();
        smallStep = grid->columns();
        // The pictures shown, and a line more, wait to be decoded; older ones were scrolled past.
        m_pictures->setWaitingLimit(grid->panelCount() + grid->columns());
    } else {
        // For example, a viewport 400 pixels high holds 20 rows.
        page = view->viewport()->height() / DataGridRowHeight; // the rows under the titles
    }
    // Blocked so the range and value changes below do not reach ScrollBar1Change and move the
    // table.
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setEnabled(false);
    const int position = m_scrollBar->value();
    const int count = m_search.ResultCount();
    // The page is part of the range: positions run from 0 to the last result.
    const int pageSize = qMax(1, qMin(count - 1, page));
    // Example: 100 results and a page of 9 give pageSize 9, maximum 107 and a range of 0 to 99,
    // one position per result. With 0 to 2 results the range is 0 to 2, and ScrollBar1Change pulls
    // any position past the last result back.
    const int maximum = qMax(2, count + pageSize - 2);
    m_scrollBar->setRange(0, maximum - pageSize + 1);
    m_scrollBar->setPageStep(pageSize);
    m_scrollBar->setSingleStep(smallStep);
    // The old position is put back, and QScrollBar clamps it to the new range.
    m_scrollBar->setValue(position);
    m_scrollBar->setEnabled(true);
}

void BrowsingViews::ScrollBar1Change(int position)
{
    // A change made while the views are already syncing, as from membershipScrolled, is not sent
    // back to the table.
    if (m_scrollSync)
        return;
    const QScopedValueRollback sync(m_scrollSync, true);
    const int count = m_search.ResultCount();
    // A position past the last result is clamped to it, or to 0 with no results; the blocker keeps
    // this correction from re-entering.
    if (position >= count) {
        position = qMax(0, count - 1);
        const QSignalBlocker blocker(m_scrollBar);
        m_scrollBar->setValue(position);
    }
    if (count == 0)
        return;
    try {
        // The result at `position` gives the Order key that locates the matching membership row; a
        // failed lookup is only logged.
        m_tables.ClientDataSetNamesGroups.findKey(
            {m_search.SearchResult()[size_t(position)].Order});
    } catch (const TableError& error) {
        qCWarning(lcUi) << "The views could not follow the scroll bar:" << error.message();
    }
}

void BrowsingViews::membershipScrolled()
{
    // When the table moved because of the scroll bar, the bar already shows the right position and
    // is left alone.
    if (!m_scrollSync) {
        const QScopedValueRollback sync(m_scrollSync, true);
        const Table& memberships = m_tables.ClientDataSetNamesGroups;
        const QSignalBlocker blocker(m_scrollBar);
        m_scrollBar->setValue(
            m_search.resultPosition(qint32(memberships.asInteger(QStringLiteral("Order")))));
    }
    showStatus();
}

void BrowsingViews::showStatus()
{
    // The caption shows the result count, the scroll position and the host's view mode.
    m_pages->window()->setWindowTitle(
        StatusLineCaption(m_search.ResultCount(), m_scrollBar->value(), m_host.viewMode()));
}

void BrowsingViews::forgetPictures()
{
    m_pictures->clear();
}

QUrl BrowsingViews::webAddressUrl(const QString& address)
{
    return QUrl(address.contains(QLatin1String("://")) ? address
                                                       : QStringLiteral("http://") + address);
}

// The addresses of a "Complete" panel answer clicks.
void BrowsingViews::DBTextClick(const QModelIndex& index, const QPoint& point)
{
    const CompletePanelLayout layout(m_complete->visualRect(index));
    // Reads a field of the clicked panel's row through the panel model's column for that field
    // name.
    const auto text = [&](const char* field) {
        return index.siblingAtColumn(m_panelModel->column(QLatin1String(field))).data().toString();
    };
    // Clicks on an empty address do nothing; a web address opens through the desktop's default
    // handler.
    if (layout.email.contains(point) && !text("EmailAddress").isEmpty())
        emit emailRequested();
    else if (layout.web.contains(point) && !text("WebPageURL").isEmpty())
        QDesktopServices::openUrl(webAddressUrl(text("WebPageURL")));
}

void BrowsingViews::showContextMenu(QAbstractItemView* view, const QPoint& point)
{
    // The request arrives in viewport coordinates, so the point is mapped to the screen before the
    // menu pops up.
    m_contextMenu->popup(view->viewport()->mapToGlobal(point));
}
