#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class SortedStringList;

// Folders are the `Group` texts of the membership rows: paths whose levels are separated by
// backslashes ("GROUP:\Family\Cousins"); in `FolderSet` each ends with a backslash.

// Adds to `folderSet` the ancestors of every folder in it, the added ones included; `pump`
// runs after every 100 entries.
void AddAncestorFolders(SortedStringList& folderSet, const std::function<void()>& pump = {});

// The flat folder list: every folder without its trailing backslash, in set order.
QStringList FolderListItems(const SortedStringList& folderSet);

// One node of the folder tree: its text, the folder path it stands for and the folders below.
struct FolderNode {
    QString text;
    QString path;
    std::vector<FolderNode> children;
};

// A folder becomes the child of the folder just before it in set order when it lies below
// it; otherwise it is a root whose text is its whole path.
std::vector<FolderNode> BuildFolderTree(const SortedStringList& folderSet,
                                        const std::function<void()>& pump = {});

// A selected tree node; a collapsed one stands for its whole subtree.
struct SelectedFolder {
    const FolderNode* node;
    bool collapsed;
};

// The folder criterion: every selected path enclosed in asterisks.
QString FolderSelectionOf(const QStringList& selectedListItems);
QString FolderSelectionOf(const std::vector<SelectedFolder>& selectedNodes);

// Whether a folder's text matches the quick-find text: both lower-cased (A to Z only), the
// typed text trimmed.
bool QuickFindMatches(const QString& folderText, const QString& typed);
