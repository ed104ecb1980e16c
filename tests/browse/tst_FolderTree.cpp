/*
 * Checks the folder helpers against results worked out by hand from row groups: folderSetOf turns
 * groups into a folder set with ancestors, and each test passes that set to FolderListItems,
 * BuildFolderTree, FolderSelectionOf or QuickFindMatches. outline flattens a built tree into one
 * string and findPath fetches a node by its full path, so each check is a single comparison. The
 * bulk-sort test works apart from the tree: it feeds random texts to SortedStringList and compares
 * the result with std::stable_sort over numbered copies of the same texts.
 */
#include "FolderTree.h"
#include "SortedStringList.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>

namespace {

// The folder set the index build makes from these rows' groups, with the ancestors added.
SortedStringList folderSetOf(const QStringList& groups)
{
    // Ignore keeps one entry per folder, so two rows in one group, or a group that is also another
    // group's ancestor, still give a single folder.
    SortedStringList set(SortedStringList::Duplicates::Ignore);
    // Each group is stored with one trailing backslash: "C:\\" stays as it is and
    // "C:\\Photos\\2004" gains one. The expected lists and trees show names without it.
    for (const QString& group : groups)
        set.add(group.endsWith('\\') ? group : group + '\\');
    // Called after every group is in, so a folder that no row names, such as "C:\\Photos" in the
    // first data row, is still listed.
    AddAncestorFolders(set);
    return set;
}

// The tree as "text(child,child)" for comparing at a glance.
QString outline(const std::vector<FolderNode>& nodes)
{
    // Siblings are joined by commas and children are nested in parentheses, so C: over Photos over
    // 2004 reads "C:(Photos(2004))". A childless node shows its text alone.
    QStringList parts;
    for (const FolderNode& node : nodes)
        parts << (node.children.empty() ? node.text
                                        : node.text + '(' + outline(node.children) + ')');
    return parts.join(',');
}

// Depth-first search that returns the first node whose full path matches, or null. The pointer
// points into the vector, so callers keep the tree in a local for as long as they use it.
const FolderNode* findPath(const std::vector<FolderNode>& nodes, const QString& path)
{
    for (const FolderNode& node : nodes) {
        if (node.path == path)
            return &node;
        if (const FolderNode* found = findPath(node.children, path))
            return found;
    }
    return nullptr;
}

} // namespace

class FolderTreeTest : public QObject {
    Q_OBJECT

private slots:
    // A list sorted once after a bulk load, by two threads when it is long, comes out as one
    // stable case-insensitive sort puts it: equal texts in the order appended, the first of
    // them alone when duplicates are ignored.
    void bulkSortIsOneStableCaseInsensitiveSort_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ignoreDuplicates");
        // The long rows are sized past SortedInTwoHalvesFrom so that the two-half sort runs. The
        // 500-row case covers the single sort for as long as that threshold stays above 500.
        const int large = int(SortedStringList::SortedInTwoHalvesFrom) + 5001;
        QTest::newRow("short, duplicates kept") << 500 << false;
        QTest::newRow("long, duplicates kept") << large << false;
        QTest::newRow("long, duplicates ignored") << large << true;
    }
    void bulkSortIsOneStableCaseInsensitiveSort()
    {
        QFETCH(int, count);
        QFETCH(bool, ignoreDuplicates);
        // A fixed seed gives the same texts on every run, so a failure can be reproduced.
        QRandomGenerator random(11);
        // Accented letters, letters whose folding is an ASCII letter (the Kelvin sign, the
        // long s), and letters beyond the first plane, written as surrogate pairs.
        const QStringList letters = {"a",
                                     "A",
                                     "b",
                                     "B",
                                     "é",
                                     "É",
                                     "ç",
                                     "Ç",
                                     " ",
                                     "k",
                                     "K",
                                     QString(QChar(0x212A)),
                                     "s",
                                     QString(QChar(0x017F)),
                                     QString::fromUcs4(U"\U00010400"),
                                     QString::fromUcs4(U"\U00010428")};
        std::vector<QString> texts;
        SortedStringList list(ignoreDuplicates ? SortedStringList::Duplicates::Ignore
                                               : SortedStringList::Duplicates::Keep);
        // bounded(1, 5) gives one to four letters drawn from a small set, so texts that are equal,
        // or equal apart from case, turn up often. The list gets the plain text and the reference
        // gets a numbered copy.
        for (int n = 0; n < count; ++n) {
            QString text;
            for (int length = int(random.bounded(1, 5)); length > 0; --length)
                text += letters.at(int(random.bounded(int(letters.size()))));
            texts.push_back(text + QLatin1Char('#') + QString::number(n)); // tells copies apart
            list.appendUnsorted(text);
        }
        // sort is called once, after every append, which is the bulk-load order under test.
        list.sort();

        const auto textOf = [](const QString& numbered) { return numbered.section('#', 0, 0); };
        // Only the part before '#' is compared. If "A" was appended before "a", the two compare
        // equal, stable_sort keeps A first, and the list must do the same.
        std::stable_sort(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
            return QString::compare(textOf(a), textOf(b), Qt::CaseInsensitive) < 0;
        });
        QStringList expected;
        // With duplicates ignored, an entry is kept only when it differs case-insensitively from
        // the one before it. Because the sort was stable, the kept entry of each equal run is the
        // one appended first.
        for (size_t i = 0; i < texts.size(); ++i)
            if (!ignoreDuplicates || i == 0 ||
                QString::compare(textOf(texts[i]), textOf(texts[i - 1]), Qt::CaseInsensitive) != 0)
                expected << textOf(texts[i]);
        QCOMPARE(QStringList(list.items().begin(), list.items().end()), expected);
    }

    void treeAndList_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("tree");
        QTest::newRow("a photo folder gains its ancestors")
            << QStringList{"C:\\Photos\\2004"} << QStringList{"C:", "C:\\Photos", "C:\\Photos\\2004"}
            << "C:(Photos(2004))";
        QTest::newRow("groups share their root")
            << QStringList{"GROUP:\\Friends", "GROUP:\\Family"}
            << QStringList{"GROUP:", "GROUP:\\Family", "GROUP:\\Friends"} << "GROUP:(Family,Friends)";
        // Stored folders end in a backslash, so "GROUP:\\Family2\\" sorts before
        // "GROUP:\\Family\\" ('2' comes before '\\'). Cousins must still be nested under Family
        // and not placed after Family2.
        QTest::newRow("nested group under its group, not beside Family2")
            << QStringList{"GROUP:\\Family\\Cousins", "GROUP:\\Family2"}
            << QStringList{"GROUP:", "GROUP:\\Family2", "GROUP:\\Family", "GROUP:\\Family\\Cousins"}
            << "GROUP:(Family2,Family(Cousins))";
        // A group with no root part is listed beside a "?" entry, and the tree shows both at the
        // top level with no children.
        QTest::newRow("a one-level name beside a childless ?")
            << QStringList{"Contacts"} << QStringList{"?", "Contacts"} << "?,Contacts";
        // The empty group gives one empty list item but no tree node.
        QTest::newRow("the empty folder adds nothing") << QStringList{""} << QStringList{""} << "";
        QTest::newRow("a drive root is shown without its backslash")
            << QStringList{"C:\\"} << QStringList{"C:"} << "C:";
    }

    void treeAndList()
    {
        QFETCH(QStringList, groups);
        QFETCH(QStringList, list);
        QFETCH(QString, tree);
        const SortedStringList set = folderSetOf(groups);
        QCOMPARE(FolderListItems(set), list);
        QCOMPARE(outline(BuildFolderTree(set)), tree);
    }

    void nodePathsAreTheRowsGroups()
    {
        const auto tree = BuildFolderTree(folderSetOf({"GROUP:\\Family\\Cousins"}));
        QVERIFY(findPath(tree, "GROUP:\\Family\\Cousins"));
        QCOMPARE(findPath(tree, "GROUP:\\Family")->text, QStringLiteral("Family"));
    }

    void collapsedNodesStandForTheirSubtree()
    {
        const auto tree = BuildFolderTree(folderSetOf({"C:\\Photos", "C:\\Photos\\2004"}));
        const FolderNode* photos = findPath(tree, "C:\\Photos");
        QVERIFY(photos);
        // With true, the node stands for its whole subtree, so every descendant's path follows its
        // own. With false, only the node's own path is given.
        QCOMPARE(FolderSelectionOf({{photos, true}}), QStringLiteral("*C:\\Photos**C:\\Photos\\2004*"));
        QCOMPARE(FolderSelectionOf({{photos, false}}), QStringLiteral("*C:\\Photos*"));
        // Each path is wrapped in asterisks and the results are joined: "" gives "**" and "GROUP:"
        // gives "*GROUP:*", which together read "***GROUP:*".
        QCOMPARE(FolderSelectionOf(QStringList{"", "GROUP:"}), QStringLiteral("***GROUP:*"));
    }

    void quickFind_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matchesFriends");
        QTest::newRow("part of the name") << "fri" << true;
        QTest::newRow("capitals and blanks around") << "  FRI " << true;
        QTest::newRow("nothing like it") << "zzz" << false;
    }

    void quickFind()
    {
        QFETCH(QString, typed);
        QFETCH(bool, matchesFriends);
        // The typed text matches when, trimmed and ignoring case, it is part of the name, as the
        // data rows show.
        QCOMPARE(QuickFindMatches(QStringLiteral("Friends"), typed), matchesFriends);
    }
};

QTEST_GUILESS_MAIN(FolderTreeTest)
#include "tst_FolderTree.moc"
