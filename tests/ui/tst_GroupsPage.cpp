/*
 * Tests the Groups page on its own over real tables, with the fixture acting as the lifecycle's
 * view, so that search criteria come from the page's group box and check box. Rows are read in two
 * ways: through the membership table's current filter (shownNames), or through a separate view of
 * its file (rowsOf). The last test uses the full main window so that keyboard focus can be
 * followed from the group box.
 */
#include "BrowsingFixture.h"
#include "ContactWorld.h"
#include "GroupsPage.h"
#include "ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The Groups page over real tables; the search follows the page as the main window makes it.
class TestGroupsPage : public QObject {
    Q_OBJECT

    struct Fixture : ContactWorld, ContactLifecycleView {
        // Records every message shown and gives back scripted answers.
        ScriptedPrompter prompter;
        // Base classes are built before members, so the world's tables, lifecycle and search
        // already exist here.
        GroupsPage page{tables, lifecycle, search};

        Fixture()
        {
            // The view is set before the rebuild, so the rebuild can call refillSearchLists and
            // fill the page's lists.
            lifecycle.setView(this);
            page.setPrompter(&prompter);
            lifecycle.RebuildIndexes(); // the page's lists filled as at start-up
        }
        void setContactCaptions(const QString&, const QString&) override {}
        QString shownGroup() const override
        {
            // A group name is reported only while group view is on; otherwise the result is empty.
            return page.groupView() ? page.groupText() : QString();
        }
        // Only the group fields are filled; every other criterion keeps its default.
        SearchCriteria searchCriteria() const override
        {
            SearchCriteria criteria;
            criteria.groupView = page.groupView();
            criteria.groupText = page.groupText();
            return criteria;
        }
        void refillSearchLists(const SearchLists& lists) override { page.refillGroupNames(lists); }

        qint64 addContact(const QString& name, const QString& group = {})
        {
            return add(NewContact(name).in(group));
        }
        QComboBox* combo() { return page.findChild<QComboBox*>("ComboBoxAlbums"); }
        void click(const char* name)
        {
            QTest::mouseClick(page.findChild<QPushButton*>(name), Qt::LeftButton);
        }
        // Moves the membership table's cursor, and lists only the rows the current filter lets
        // through.
        QStringList shownNames()
        {
            QStringList names;
            Table& memberships = tables.ClientDataSetNamesGroups;
            for (memberships.first(); !memberships.eof(); memberships.next())
                names << memberships.asString("Name");
            return names;
        }
        // A separate view of the file counts rows the filter hides. Each comparison adds 1 or 0.
        int rowsOf(qint64 contact)
        {
            auto view = openTableView(tables.ClientDataSetNamesGroups.fileName());
            int rows = 0;
            for (view->first(); !view->eof(); view->next())
                rows += view->asInteger("OrderPhotos") == contact;
            return rows;
        }
        // Clicks only when unchecked, because a second click would turn group view off.
        void showGroup(const QString& name)
        {
            combo()->setEditText(name);
            auto* box = page.findChild<QCheckBox*>("CheckBoxShowAlbum");
            if (!box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton);
        }
    };

private slots:
    // A plain name gains the "GROUP:\" prefix and is trimmed, while a name that already carries
    // its own prefix is stored as typed.
    void joiningStoresTheGroupValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("local group") << "Friends" << "GROUP:\\Friends";
        QTest::newRow("online group") << "VELTRANO:\\ana\\Contacts\\Club"
                                      << "VELTRANO:\\ana\\Contacts\\Club";
        QTest::newRow("blanks around are trimmed") << "  Work " << "GROUP:\\Work";
    }

    // After the join Ann has two rows: her plain one and exactly one with the stored group value.
    void joiningStoresTheGroupValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        Fixture f;
        const qint64 ann = f.addContact("Ann");
        // Reapplying the filter makes Ann's row the current one, which the join acts on.
        f.lifecycle.ReapplyFilter();
        f.combo()->setEditText(name);
        f.click("BitBtnAddSelectedToAlbum");
        QCOMPARE(f.rowsOf(ann), 2);
        auto view = openTableView(f.tables.ClientDataSetNamesGroups.fileName(), {},
                                  QStringLiteral("Group = '%1'").arg(stored));
        QCOMPARE(view->recordCount(), 1);
        QCOMPARE(view->asInteger("OrderPhotos"), ann);
    }

    void joiningWithoutANameSaysSo()
    {
        Fixture f;
        f.addContact("Ann");
        // With an empty group box the join returns false and shows a message.
        QVERIFY(!f.page.JoinToGroup());
        QCOMPARE(f.prompter.shown, QStringList({"No group defined"}));
    }

    // Family shows its own rows and Family\Cousins, but not Family2. In group view the frame's
    // title reads "Remove".
    void groupViewShowsNestedGroupsOnly()
    {
        Fixture f;
        f.addContact("Ann", "GROUP:\\Family");
        f.addContact("Bob", "GROUP:\\Family\\Cousins");
        f.addContact("Cid", "GROUP:\\Family2");
        f.lifecycle.RebuildIndexes();
        f.showGroup("Family");
        QCOMPARE(f.shownNames(), QStringList({"Ann", "Bob"}));
        QCOMPARE(f.page.findChild<QGroupBox*>("GroupBoxAddRemove")->title(), QStringLiteral("Remove"));
    }

    // With the cursor on C, the third of five rows, each button removes a range that includes the
    // cursor row.
    void removingRangesInGroupView_data()
    {
        QTest::addColumn<bool>("fromCursor");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("until cursor") << false << QStringList{"D", "E"};
        QTest::newRow("from cursor") << true << QStringList{"A", "B"};
    }

    void removingRangesInGroupView()
    {
        QFETCH(bool, fromCursor);
        QFETCH(QStringList, left);
        Fixture f;
        for (const char* name : {"A", "B", "C", "D", "E"})
            f.addContact(QString::fromLatin1(name), "GROUP:\\Club");
        f.lifecycle.RebuildIndexes();
        f.showGroup("Club");
        Table& memberships = f.tables.ClientDataSetNamesGroups;
        // Three cursor moves from the first row put the cursor on C.
        memberships.first();
        memberships.next();
        memberships.next(); // C
        f.click(fromCursor ? "BitBtnJuntarTodas" : "BitBtnAddUntilCursor");
        QCOMPARE(f.shownNames(), left);
    }

    // Deleting the group keeps Ann, who still has her plain row, and removes Bob, whose only row
    // was in the group. The group also leaves the combo box, and group view ends.
    void removingFromAGroupKeepsContactsWithOtherRows()
    {
        Fixture f;
        const qint64 ann = f.addContact("Ann"); // plain row
        f.lifecycle.ReapplyFilter();
        f.combo()->setEditText("Club");
        f.click("BitBtnAddSelectedToAlbum");
        const qint64 bob = f.addContact("Bob", "GROUP:\\Club"); // only in the group
        f.lifecycle.RebuildIndexes();
        f.showGroup("Club");
        QCOMPARE(f.shownNames(), QStringList({"Ann", "Bob"}));
        f.click("ButtonDeleteAlbum");
        QCOMPARE(f.rowsOf(ann), 1);
        QVERIFY(f.tables.ClientDataSetPhotos.findKey({ann}));
        QCOMPARE(f.rowsOf(bob), 0);
        QVERIFY(!f.tables.ClientDataSetPhotos.findKey({bob}));
        QCOMPARE(f.combo()->findText("Club"), -1);
        QVERIFY(!f.page.groupView());
    }

    // Joining from the last of 150 rows stops at the question asked after 100 rows. The false
    // answer leaves exactly 100 joined rows, each for a different contact.
    void joiningARangeAsksEveryHundredRows()
    {
        Fixture f;
        Table& memberships = f.tables.ClientDataSetNamesGroups;
        memberships.beginBatch();
        for (int i = 0; i < 150; ++i)
            f.addContact(QStringLiteral("C%1").arg(i));
        memberships.endBatch();
        f.lifecycle.RebuildIndexes();
        memberships.last();
        f.combo()->setEditText("Everybody");
        // The scripted false answer makes the first question end the join.
        f.prompter.answers = {false}; // stop at the first question
        f.click("BitBtnAddUntilCursor");
        QCOMPARE(f.prompter.shown, QStringList({"Already 100 contacts. Continue?"}));
        auto view = openTableView(memberships.fileName(), {}, "Group = 'GROUP:\\Everybody'");
        QCOMPARE(view->recordCount(), 100);
        // Each joined row belongs to the contact of the row it was made from.
        QSet<qint64> contacts;
        for (view->first(); !view->eof(); view->next())
            contacts.insert(view->asInteger("OrderPhotos"));
        QCOMPARE(contacts.size(), 100);
    }

    void joiningTwiceShowsTheContactOnce()
    {
        Fixture f;
        const qint64 ann = f.addContact("Ann", "GROUP:\\Club");
        f.lifecycle.ReapplyFilter();
        f.combo()->setEditText("Club");
        // The lifecycle syncs the current contact with its membership row before JoinToGroup is
        // called directly.
        f.lifecycle.SyncContactToMembership();
        QVERIFY(f.page.JoinToGroup());
        QCOMPARE(f.rowsOf(ann), 2);
        f.lifecycle.RebuildIndexes();
        f.showGroup("Club");
        // Ann now has two Club rows, yet group view shows her once.
        QCOMPARE(f.shownNames(), QStringList({"Ann"}));
    }

    void enterInTheGroupBoxThenSpace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("statusEnd");
        QTest::addColumn<int>("rowsAfter"); // rows of the typed group after Enter and Space
        QTest::newRow("existing group: the buttons now remove")
            << "Club"
            << "  ALBUM = \"Club\"  Buttons remove from the album." << 2;
        QTest::newRow("new group: the buttons join") << "Work"
                                                     << "  Buttons join to album \"Work\"." << 1;
    }

    // Typing an existing group's name turns the frame's buttons to removal. Enter in the box
    // then leaves them alone, so a Space that follows removes nothing; for a new name, Enter
    // goes on to "Selected" and Space joins the current contact. The status line says which.
    void enterInTheGroupBoxThenSpace()
    {
        // With Club the buttons turn to removal, and Space keeps both Club rows. With Work, Space
        // joins Ann, which gives one Work row.
        QFETCH(QString, typed);
        QFETCH(QString, statusEnd);
        QFETCH(int, rowsAfter);
        BrowsingWindow w;
        w.add("Ann", {}, "GROUP:\\Club");
        w.add("Bob", {}, "GROUP:\\Club");
        w.ready();
        // The Groups tab is made current so that its combo box can take focus.
        w.find<QTabWidget>("PageControlTopLeft")->setCurrentWidget(w.find("TabSheetAlbums"));
        w.main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.main));
        auto* box = w.find<QComboBox>("ComboBoxAlbums");
        box->setFocus();

        QTest::keyClicks(box, typed);
        QVERIFY2(w.caption().endsWith(statusEnd), qPrintable(w.caption()));
        QTest::keyClick(box, Qt::Key_Return);
        // Space goes to whatever widget holds focus after Enter, whichever widget that is.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_Space);

        auto rows = openTableView(w.memberships().fileName(), {},
                                  QStringLiteral("Group = 'GROUP:\\%1'").arg(typed));
        QCOMPARE(rows->recordCount(), rowsAfter);
    }
};

QTEST_MAIN(TestGroupsPage)
#include "tst_GroupsPage.moc"
