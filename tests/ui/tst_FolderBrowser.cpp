/*
 * Checks the Folders tab of the Search page: the tree built from the contacts' stored folder
 * values, clicks on tree nodes and on the flat list, the quick-find box and the unselect button.
 * Each check is made by the names the main window then shows. Every test starts from the same six
 * contacts, one of them with no folder.
 */
#include "BrowsingFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

// The Search page's Folders tab over the real main window.
class TestFolderBrowser : public QObject {
    Q_OBJECT

    struct Window : BrowsingWindow {
        Window()
        {
            // The third argument is the contact's folder value, split at backslashes into tree
            // levels.
            add("Ana", {}, "C:\\Photos");
            add("Bruno", {}, "C:\\Photos\\2004");
            add("Carla", {}, "GROUP:\\Friends");
            add("Duarte", {}, "GROUP:\\Family");
            add("Eva", {}, "Contacts");
            // Filipe has no folder; the empty-folder tests expect only him.
            add("Filipe");
            ready();
        }
        QTreeWidget* tree() { return find<QTreeWidget>("TreeViewDirectories"); }
        // Walks the path one level at a time, matching column-0 text exactly, and starts from the
        // top-level items. It returns nullptr at the first missing level, so a test can QVERIFY
        // the result.
        QTreeWidgetItem* node(const QStringList& path)
        {
            QTreeWidgetItem* item = nullptr;
            for (const QString& text : path) {
                QTreeWidgetItem* next = nullptr;
                const int count = item ? item->childCount() : tree()->topLevelItemCount();
                for (int i = 0; i < count && !next; ++i) {
                    QTreeWidgetItem* candidate = item ? item->child(i) : tree()->topLevelItem(i);
                    if (candidate->text(0) == text)
                        next = candidate;
                }
                if (!next)
                    return nullptr;
                item = next;
            }
            return item;
        }
        // The selection is cleared so that only this item counts. setSelected emits no click, so
        // itemClicked is emitted by hand.
        void clickNode(QTreeWidgetItem* item)
        {
            tree()->clearSelection();
            item->setSelected(true);
            emit tree()->itemClicked(item, 0);
        }
    };

private slots:
    void treeShowsFoldersLevelByLevel()
    {
        Window w;
        QVERIFY(w.node({"C:", "Photos", "2004"}));
        QVERIFY(w.node({"GROUP:", "Family"}));
        QVERIFY(w.node({"GROUP:", "Friends"}));
        QVERIFY(w.node({"?"}));
        QVERIFY(w.node({"Contacts"}));
        QVERIFY(w.node({""}));
    }

    // A collapsed node stands for its whole subtree (Ana and Bruno); expanded, it shows only its
    // own folder (Ana).
    void collapsedFoldersStandForTheirSubtree()
    {
        Window w;
        QTreeWidgetItem* photos = w.node({"C:", "Photos"});
        photos->setExpanded(false);
        w.clickNode(photos);
        QCOMPARE(w.shownNames(), QStringList({"Ana", "Bruno"}));
        photos->setExpanded(true);
        w.clickNode(photos);
        QCOMPARE(w.shownNames(), QStringList({"Ana"}));
        w.clickNode(w.node({"?"}));
        QCOMPARE(w.shownNames(), QStringList());
    }

    void theListFindsTheEmptyFolder()
    {
        Window w;
        // Index 1 of PageControl3 holds the flat folder list.
        w.find<QTabWidget>("PageControl3")->setCurrentIndex(1);
        auto* list = w.find<QListWidget>("ListBoxSearchDir");
        QListWidgetItem* empty = list->findItems(QString(), Qt::MatchExactly).value(0);
        QVERIFY(empty);
        empty->setSelected(true);
        emit list->itemClicked(empty);
        QCOMPARE(w.shownNames(), QStringList({"Filipe"}));
    }

    // "fri" selects Friends, expands its parent and filters to Carla. A text that matches nothing
    // clears the selection and shows all six contacts again.
    void quickFindSelectsMatchesOrTurnsTheCriterionOff()
    {
        Window w;
        auto* find = w.find<QLineEdit>("EditSearchDirectory");
        QTest::keyClicks(find, "fri");
        QTreeWidgetItem* friends = w.node({"GROUP:", "Friends"});
        QVERIFY(friends->isSelected());
        QVERIFY(friends->parent()->isExpanded());
        QCOMPARE(w.shownNames(), QStringList({"Carla"}));
        find->clear();
        QTest::keyClicks(find, "zzz");
        QVERIFY(w.tree()->selectedItems().isEmpty());
        QCOMPARE(w.shownNames().size(), 6);
    }

    // Button30 clears the tree selection and drops the folder criterion.
    void unselectAllShowsEveryContactAgain()
    {
        Window w;
        w.clickNode(w.node({"GROUP:", "Family"}));
        QCOMPARE(w.shownNames(), QStringList({"Duarte"}));
        w.find<QPushButton>("Button30")->click();
        QVERIFY(w.tree()->selectedItems().isEmpty());
        QCOMPARE(w.shownNames().size(), 6);
    }
};

QTEST_MAIN(TestFolderBrowser)
#include "tst_FolderBrowser.moc"
