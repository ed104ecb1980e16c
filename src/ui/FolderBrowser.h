#pragma once

#include "FolderTree.h"

#include <QHash>
#include <QWidget>
#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct SearchLists;

// The "Folders" tab of the Search page: the folders as a tree or a flat list, quick find by
// typing part of a name, and the folder criterion made from what is selected.
class FolderBrowser : public QWidget {
    Q_OBJECT
public:
    explicit FolderBrowser(QWidget* parent = nullptr);

    // Refills the list and the tree; the selection is dropped.
    void refill(const SearchLists& lists);
    // Drops the selection of both controls without touching the criterion.
    void clearSelection();

    void BuildFolderSelection();
    void QuickFindFolders();
    void Button30Click();

signals:
    // The selection changed: the new folder criterion. Run the search with it.
    void selectionChanged(const QString& folderSelection);
    // "Unselect all": the criterion is emptied and the search runs again.
    void selectionCleared();

private:
    void addNodes(QTreeWidgetItem* parent, const std::vector<FolderNode>& nodes);

    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_tree = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_find = nullptr;
    std::vector<FolderNode> m_roots;
    QHash<QTreeWidgetItem*, const FolderNode*> m_nodes;
};
