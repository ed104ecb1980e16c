/*
 * Shows the folder set from the search lists on two tabs: as a sorted tree and as a flat sorted
 * list. Whichever tab is current is turned into a folder criterion string and emitted as
 * selectionChanged. refill rebuilds both views and a map from each tree item to the FolderNode it
 * shows. BuildFolderSelection reads the selection through that map, or from the list texts. Typing
 * in the find box selects the matching entries on the current tab, and the unselect button clears
 * both views and emits selectionCleared.
 */
#include "FolderBrowser.h"

#include "SearchIndex.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

FolderBrowser::FolderBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetSearchFolders"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl3"));

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("TreeViewDirectories"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    auto* treePage = new QWidget;
    treePage->setObjectName(QStringLiteral("TabSheet9"));
    (new QVBoxLayout(treePage))->addWidget(m_tree);
    m_tabs->addTab(treePage, TranslateText(QStringLiteral("Tree")));

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("ListBoxSearchDir"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(true);
    auto* listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("TabSheet10"));
    (new QVBoxLayout(listPage))->addWidget(m_list);
    m_tabs->addTab(listPage, TranslateText(QStringLiteral("List")));

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("EditSearchDirectory"));
    auto* unselect = TranslatedButton("Button30", "Unselect all", this);

    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_find);
    layout->addWidget(unselect, 0, Qt::AlignLeft);

    // Clicks, double clicks, tab switches and keyboard moves in the tree all rebuild the whole
    // criterion from the current selection. A single click in the focused tree can therefore emit
    // the same criterion twice.
    connect(m_tree, &QTreeWidget::itemClicked, this, &FolderBrowser::BuildFolderSelection);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_tree->hasFocus()) // keyboard moves in the tree
            BuildFolderSelection();
    });
    connect(m_list, &QListWidget::itemClicked, this, &FolderBrowser::BuildFolderSelection);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &FolderBrowser::BuildFolderSelection);
    connect(m_tabs, &QTabWidget::currentChanged, this, &FolderBrowser::BuildFolderSelection);
    connect(m_find, &QLineEdit::textEdited, this, &FolderBrowser::QuickFindFolders);
    connect(unselect, &QPushButton::clicked, this, &FolderBrowser::Button30Click);
}

void FolderBrowser::addNodes(QTreeWidgetItem* parent, const std::vector<FolderNode>& nodes)
{
    for (const FolderNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, node.text);
        // m_nodes holds pointers into the vectors of m_roots. They stay valid only until m_roots
        // is replaced, which is why refill clears the tree and m_nodes before it assigns new
        // roots.
        m_nodes.insert(item, &node);
        addNodes(item, node.children);
    }
}

void FolderBrowser::refill(const SearchLists& lists)
{
    // Signals are blocked while both views are emptied and refilled, so no criterion is emitted
    // from a half-built tree and refill itself sends no selectionChanged.
    const QSignalBlocker listBlocker(m_list);
    const QSignalBlocker treeBlocker(m_tree);
    m_list->clear();
    m_list->addItems(FolderListItems(lists.FolderSet));
    m_tree->clear();
    m_nodes.clear();
    // BuildFolderTree is given a callback that processes pending events, so the window can repaint
    // while a large folder set is turned into nodes.
    m_roots = BuildFolderTree(lists.FolderSet, [] { QApplication::processEvents(); });
    addNodes(nullptr, m_roots);
}

void FolderBrowser::clearSelection()
{
    const QSignalBlocker listBlocker(m_list);
    const QSignalBlocker treeBlocker(m_tree);
    m_list->clearSelection();
    m_tree->clearSelection();
}

void FolderBrowser::BuildFolderSelection()
{
    QString selection;
    // Index 1 is the List tab, the second tab added in the constructor. Any other index, the Tree
    // tab included, reads the tree.
    if (m_tabs->currentIndex() == 1) {
        QStringList items;
        for (int row = 0; row < m_list->count(); ++row)
            if (m_list->item(row)->isSelected())
                items << m_list->item(row)->text();
        selection = FolderSelectionOf(items);
    } else {
        std::vector<SelectedFolder> selected;
        for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::Selected); *it; ++it)
            selected.push_back({m_nodes.value(*it), !(*it)->isExpanded()});
        selection = FolderSelectionOf(selected);
    }
    emit selectionChanged(selection);
}

void FolderBrowser::QuickFindFolders()
{
    // Only leading and trailing spaces are dropped. A box holding nothing but spaces clears both
    // selections instead of searching.
    const QString typed = m_find->text().trimmed();
    bool found = false;
    if (!typed.isEmpty()) {
        if (m_tabs->currentIndex() == 1) {
            const QSignalBlocker blocker(m_list);
            for (int row = 0; row < m_list->count(); ++row) {
                const bool match = QuickFindMatches(m_list->item(row)->text(), typed);
                // Every row is set, not only the matches, so the list selection becomes exactly
                // the matching rows.
                m_list->item(row)->setSelected(match);
                found = found || match;
            }
        } else {
            const QSignalBlocker blocker(m_tree);
            // Painting is held off while the tree is collapsed, cleared and reselected, so it is
            // redrawn once at the end.
            m_tree->setUpdatesEnabled(false);
            m_tree->collapseAll();
            m_tree->clearSelection();
            QList<QTreeWidgetItem*> matches;
            for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
                if (!QuickFindMatches((*it)->text(0), typed))
                    continue;
                // Matches are gathered during the walk and selected after it. Only each match's
                // direct parent is expanded, so matches are shown under a freshly collapsed tree.
                matches << *it;
                if ((*it)->parent())
                    (*it)->parent()->setExpanded(true);
            }
            for (QTreeWidgetItem* item : matches)
                item->setSelected(true);
            m_tree->setUpdatesEnabled(true);
            found = !matches.isEmpty();
        }
        // The beep tells the user that nothing matched; the selection on either tab is already
        // empty by then.
        if (!found)
            QApplication::beep();
    } else {
        clearSelection();
    }
    // The criterion is rebuilt after every edit, an emptied box included, so the search follows
    // what is typed.
    BuildFolderSelection();
}

void FolderBrowser::Button30Click()
{
    // clearSelection blocks the views' signals, so the emptied criterion is announced through
    // selectionCleared rather than selectionChanged.
    clearSelection();
    emit selectionCleared();
}
