/*
 * Turns the set of folder paths into a set with every ancestor filled in, a flat list, a nested
 * tree and the asterisk-enclosed selection string. AddAncestorFolders is meant to run before
 * BuildFolderTree. The tree makes each folder a child of the nearest earlier entry it lies below,
 * so it depends on the set's order and on every intermediate level being present. Selections built
 * from either the list or the tree take the same "*path*" form.
 */
#include "FolderTree.h"
#include "SortedStringList.h"

namespace {

const QChar Backslash = QLatin1Char('\\');

QString withoutTrailingBackslash(const QString& folder)
{
    return folder.endsWith(Backslash) ? folder.chopped(1) : folder;
}

// The parent of a path: up to its last backslash or colon (the backslash dropped), "?" for a
// one-level name; "GROUP:" is its own parent.
QString parentOf(const QString& path)
{
    // e.g. "GROUP:\Family\Cousins": end falls just past the last backslash and the next step drops
    // it, giving "GROUP:\Family"; in "GROUP:\Family" the backslash follows the colon and stays, so
    // "GROUP:\" becomes "GROUP:", whose parent is itself. A name with neither sign gets end 0 and
    // so "?".
    qsizetype end = std::max(path.lastIndexOf(Backslash), path.lastIndexOf(QLatin1Char(':'))) + 1;
    if (end > 1 && path[end - 1] == Backslash && path[end - 2] != Backslash &&
        path[end - 2] != QLatin1Char(':'))
        --end;
    const QString parent = path.left(end);
    return parent.isEmpty() ? QStringLiteral("?") : withoutTrailingBackslash(parent);
}

QString lowerAZ(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return lower;
}

void attachChildren(FolderNode& node, const QString& path, const std::vector<QString>& folders,
                    size_t& i)
{
    while (i < folders.size()) {
        const QString entry = withoutTrailingBackslash(folders[i]);
        // An empty path takes no children. Descendants must come right after their ancestor in set
        // order; the first entry not below `path` ends this level and is left for the caller.
        if (path.isEmpty() || !entry.startsWith(path + Backslash))
            return;
        FolderNode child;
        // With an intermediate level missing, the text keeps the rest of the path, e.g. "B\C"
        // under "A".
        child.text = entry.mid(path.size() + 1).left(999);
        child.path = entry;
        ++i;
        attachChildren(child, entry, folders, i);
        node.children.push_back(std::move(child));
    }
}

void appendSubtree(QString& selection, const FolderNode& node)
{
    for (const FolderNode& child : node.children) {
        selection += QLatin1Char('*') + child.path + QLatin1Char('*');
        appendSubtree(selection, child);
    }
}

} // namespace

void AddAncestorFolders(SortedStringList& folderSet, const std::function<void()>& pump)
{
    // Entries added meanwhile are visited too: walk a growing work list.
    QStringList pending(folderSet.items().begin(), folderSet.items().end());
    for (qsizetype n = 0; n < pending.size(); ++n) {
        QString path = pending[n];
        // Doubled backslashes are collapsed first so parentOf sees single separators.
        while (path.contains(QStringLiteral("\\\\")))
            path.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        // For a set entry the first parent is the entry minus its trailing backslash, already in
        // the set; the walk stops at a name that is its own parent, such as "GROUP:" or "?".
        for (QString parent = parentOf(path); !parent.isEmpty() && parent != path;
             parent = parentOf(path)) {
            // Only entries the set reports as new are queued, so each ancestor is walked once.
            if (folderSet.add(parent + Backslash))
                pending.append(parent + Backslash);
            path = parent;
        }
        if (pump && (n + 1) % 100 == 0)
            pump();
    }
}

QStringList FolderListItems(const SortedStringList& folderSet)
{
    QStringList items;
    // An empty entry is kept as an empty item rather than chopped.
    for (const QString& folder : folderSet.items())
        items << folder.chopped(folder.isEmpty() ? 0 : 1);
    return items;
}

std::vector<FolderNode> BuildFolderTree(const SortedStringList& folderSet,
                                        const std::function<void()>& pump)
{
    const std::vector<QString>& folders = folderSet.items();
    std::vector<FolderNode> roots;
    size_t i = 0;
    while (i < folders.size()) {
        FolderNode root;
        root.text = root.path = withoutTrailingBackslash(folders[i]);
        ++i;
        attachChildren(root, root.path, folders, i);
        roots.push_back(std::move(root));
        if (pump && roots.size() % 100 == 0)
            pump();
    }
    return roots;
}

QString FolderSelectionOf(const QStringList& selectedListItems)
{
    // e.g. items "A" and "B\C" give "*A**B\C*".
    QString selection;
    for (const QString& item : selectedListItems)
        selection += QLatin1Char('*') + item + QLatin1Char('*');
    return selection;
}

QString FolderSelectionOf(const std::vector<SelectedFolder>& selectedNodes)
{
    QString selection;
    for (const SelectedFolder& selected : selectedNodes) {
        selection += QLatin1Char('*') + selected.node->path + QLatin1Char('*');
        // A collapsed node adds every descendant's path after its own, depth first.
        if (selected.collapsed)
            appendSubtree(selection, *selected.node);
    }
    return selection;
}

bool QuickFindMatches(const QString& folderText, const QString& typed)
{
    // Only A to Z are lowered, so other letters must match in the same case.
    return lowerAZ(folderText).contains(lowerAZ(typed.trimmed()));
}
