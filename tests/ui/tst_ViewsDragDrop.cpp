/*
 * Drags contacts out of the "Small" panel grid with mouse events sent to the main window's handle,
 * and checks when a drag starts, what a drop onto another panel does to the order shown and to the
 * stored membership rows, and when the Groups page accepts a drop. DragWindow adds to
 * BrowsingWindow a record of each added contact's key and name, so stored rows can be read back as
 * names, and window-coordinate points for panels and widgets. showSmallView must run before
 * panel(), which uses the grid it sets. Whether a drag is in progress is read from the
 * application's override cursor while the mouse is still held.
 */
#include "BrowsingFixture.h"
#include "BrowsingViews.h"
#include "ControlGridView.h"
#include "GroupsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>

// Contacts dragged with the mouse from the panel grids, through the window as the user does
// it: onto other panels and onto the Groups page.
class TestViewsDragDrop : public QObject {
    Q_OBJECT

    // The main window showing the "Small" view, with a mouse that presses, moves and lets go
    // at points of its widgets.
    struct DragWindow : BrowsingWindow {
        // Null until showSmallView; panel() dereferences it.
        ControlGridView* grid = nullptr;
        // Filled by addAll from the key add() returns; the OrderPhotos values of stored rows are
        // turned back into names through it, and an unknown key gives an empty name.
        QHash<qint64, QString> names; // contact key -> name

        void addAll(const QStringList& people, const QString& group = {})
        {
            for (const QString& name : people)
                names.insert(add(name, {}, group), name);
        }
        void showSmallView()
        {
            ready();
            find<QTabWidget>("PageControlGridsPhotos")->setCurrentIndex(4);
            grid = find<ControlGridView>("DBCtrlGridSmallPhotos");
        }
        // The centre of a panel of the grid, as a point of the window.
        QPoint panel(int index)
        {
            // The panel index counts from the viewport's top-left panel, so with 4 columns of
            // 100x80 panels, index 5 is column 1, row 1, centred at (150,120).
            const QSize size = grid->panelSize();
            const QPoint centre((index % grid->columns()) * size.width() + size.width() / 2,
                                (index / grid->columns()) * size.height() + size.height() / 2);
            return grid->viewport()->mapTo(&main, centre);
        }
        QPoint centreOf(QWidget* widget) { return widget->mapTo(&main, widget->rect().center()); }
        void press(Qt::MouseButtons buttons, const QPoint& at)
        {
            // One press per held button, always left, then right, then middle, so holding both
            // buttons sends two presses.
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                if (buttons & button)
                    QTest::mousePress(main.windowHandle(), button, {}, at);
        }
        void moveTo(const QPoint& at) { QTest::mouseMove(main.windowHandle(), at); }
        void release(Qt::MouseButtons buttons, const QPoint& at)
        {
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                if (buttons & button)
                    QTest::mouseRelease(main.windowHandle(), button, {}, at);
        }
        // The membership rows as stored, in key order: contact name and group.
        QStringList storedRows()
        {
            // Rows come back in the order of the "Order" index, which is the order contacts were
            // added here.
            auto view = openTableView(memberships().fileName(), QStringLiteral("Order"));
            QStringList rows;
            for (view->first(); !view->eof(); view->next())
                rows << names.value(view->asInteger("OrderPhotos")) + " | " +
                            view->asString("Group");
            return rows;
        }
    };

private slots:
    void onlyOneButtonHeldPastEightPixelsDrags_data()
    {
        QTest::addColumn<Qt::MouseButtons>("buttons");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<bool>("drags");
        QTest::addColumn<bool>("menuOpens");
        // A drag needs one of the left or right buttons and a move of more than 8 pixels counted
        // as |dx| + |dy|: (9,0) and (-4,5) are 9 and drag, while (5,-3) is 8 and does not.
        QTest::newRow("left, 9 px")
            << Qt::MouseButtons(Qt::LeftButton) << QPoint(9, 0) << true << false;
        QTest::newRow("left, 8 px starts no drag")
            << Qt::MouseButtons(Qt::LeftButton) << QPoint(5, -3) << false << false;
        QTest::newRow("right, 9 px")
            << Qt::MouseButtons(Qt::RightButton) << QPoint(-4, 5) << true << false;
        QTest::newRow("right click opens the menu")
            << Qt::MouseButtons(Qt::RightButton) << QPoint(0, 0) << false << true;
        QTest::newRow("middle button starts no drag")
            << Qt::MouseButtons(Qt::MiddleButton) << QPoint(30, 30) << false << false;
        // With both buttons held nothing is dragged, yet the menu still opens.
        QTest::newRow("both buttons start no drag")
            << (Qt::LeftButton | Qt::RightButton) << QPoint(30, 30) << false << true;
    }

    // While a panel is dragged the cursor says so; the menu of a right click opens only when
    // the button comes up without having dragged.
    void onlyOneButtonHeldPastEightPixelsDrags()
    {
        QFETCH(Qt::MouseButtons, buttons);
        QFETCH(QPoint, move);
        QFETCH(bool, drags);
        QFETCH(bool, menuOpens);
        DragWindow w;
        w.addAll({"Ann", "Bob", "Cid"});
        w.showSmallView();
        w.press(buttons, w.panel(1));
        w.moveTo(w.panel(1) + move);
        // Read before release, while a drag would still be going.
        const bool dragging = QApplication::overrideCursor();
        w.release(buttons, w.panel(1) + move);
        QCOMPARE(dragging, drags);
        QVERIFY(!QApplication::overrideCursor());
        auto* menu = w.find<QMenu>("PopupMenuPhoto");
        QCOMPARE(menu->isVisible(), menuOpens);
        menu->close();
        // Pressing panel 1 makes Bob the photos table's current contact whether or not a drag
        // followed.
        QCOMPARE(w.photos().asString("Name"), QStringLiteral("Bob"));
    }

    void dropOnPanelSwapsContactsAndGroups_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("escape");
        // Stored rows in key order; Zed's Family2 group is not part of the Family view, so the
        // view shows the other five.
        const QStringList unchanged{"Zed | GROUP:\\Family2", "Ann | GROUP:\\Family",
                                    "Bob | GROUP:\\Family",  "Cid | GROUP:\\Family",
                                    "Dan | GROUP:\\Family",  "Eve | GROUP:\\Family\\Cousins"};
        // Bob and Eve trade places in the order, and each takes his or her own group along.
        const QStringList swapped{"Zed | GROUP:\\Family2",         "Ann | GROUP:\\Family",
                                  "Eve | GROUP:\\Family\\Cousins", "Cid | GROUP:\\Family",
                                  "Dan | GROUP:\\Family",          "Bob | GROUP:\\Family"};
        QTest::newRow("second panel of a group dragged onto the fifth swaps their places")
            << Qt::LeftButton << 4 << QStringList{"Ann", "Eve", "Cid", "Dan", "Bob"} << swapped
            << false;
        QTest::newRow("dragged with the right button")
            << Qt::RightButton << 4 << QStringList{"Ann", "Eve", "Cid", "Dan", "Bob"} << swapped
            << false;
        QTest::newRow("onto itself changes nothing")
            << Qt::LeftButton << 1 << QStringList{"Ann", "Bob", "Cid", "Dan", "Eve"} << unchanged
            << false;
        // Only five panels are filled, so panel 6 is empty.
        QTest::newRow("onto an empty panel changes nothing")
            << Qt::LeftButton << 6 << QStringList{"Ann", "Bob", "Cid", "Dan", "Eve"} << unchanged
            << false;
        QTest::newRow("escape before letting go changes nothing")
            << Qt::LeftButton << 4 << QStringList{"Ann", "Bob", "Cid", "Dan", "Eve"} << unchanged
            << true;
    }

    // Group view of Family, which takes in Family\Cousins; Bob, the second, is dragged.
    void dropOnPanelSwapsContactsAndGroups()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, target);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);
        QFETCH(bool, escape);
        DragWindow w;
        w.addAll({"Zed"}, "GROUP:\\Family2");
        w.addAll({"Ann", "Bob", "Cid", "Dan"}, "GROUP:\\Family");
        w.addAll({"Eve"}, "GROUP:\\Family\\Cousins");
        w.showSmallView();
        w.find<QComboBox>("ComboBoxAlbums")->setEditText("Family");
        QVERIFY(w.find<QCheckBox>("CheckBoxShowAlbum")->isChecked());

        // Press and release are 20 pixels off the panel centres on opposite sides, 80 pixels apart
        // in |dx| + |dy|, so even a drop onto the same panel passes the threshold.
        w.press(button, w.panel(1) - QPoint(20, 20));
        w.moveTo(w.panel(target) + QPoint(20, 20));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        w.release(button, w.panel(target) + QPoint(20, 20));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w.find<QMenu>("PopupMenuPhoto")->isVisible());
        QCOMPARE(w.shownNames("DBCtrlGridSmallPhotos"), shown);
        QCOMPARE(w.storedRows(), stored);
        // A drop onto a filled panel leaves the target row current; otherwise Bob's row 1 stays
        // current.
        const int current = !escape && target < shown.size() ? target : 1;
        QCOMPARE(w.grid->currentIndex().row(), current);
        QCOMPARE(w.photos().asString("Name"), shown[w.grid->currentIndex().row()]);
        // The new order must survive the filter being applied again, so it is stored and not only
        // shown.
        w.main.lifecycle().ReapplyFilter();
        QCOMPARE(w.shownNames("DBCtrlGridSmallPhotos"), shown);
        // The search finds Bob where he is now.
        w.type("EditSearchName", "Bob");
        QCOMPARE(w.shownNames("DBGridPhotos"), QStringList({"Bob"}));
    }

    void dropOnGroupsPageNeedsAGroupName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        // An empty or blank group name refuses the drop and writes nothing; "Friends" stores Bob,
        // the dragged panel 1, in GROUP:\Friends.
        QTest::newRow("empty name refused") << QString() << false;
        QTest::newRow("blank name refused") << QStringLiteral("   ") << false;
        QTest::newRow("a name joins the dragged contact") << QStringLiteral("Friends") << true;
    }

    void dropOnGroupsPageNeedsAGroupName()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        DragWindow w;
        w.addAll({"Ann", "Bob", "Cid"});
        w.showSmallView();
        auto* groups = w.find<GroupsPage>("TabSheetAlbums");
        w.find<QTabWidget>("PageControlTopLeft")->setCurrentWidget(groups);
        w.find<QComboBox>("ComboBoxAlbums")->setEditText(name);

        w.press(Qt::LeftButton, w.panel(1));
        w.moveTo(w.centreOf(groups));
        const QCursor* cursor = QApplication::overrideCursor();
        // No override cursor counts as an arrow, which matches neither expected shape.
        const Qt::CursorShape shape = cursor ? cursor->shape() : Qt::ArrowCursor;
        w.release(Qt::LeftButton, w.centreOf(groups));
        QCOMPARE(shape, taken ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        auto friends = openTableView(w.memberships().fileName(), {}, "Group = 'GROUP:\\Friends'");
        QCOMPARE(friends->recordCount(), taken ? 1 : 0);
        if (taken)
            QCOMPARE(w.names.value(friends->asInteger("OrderPhotos")), QStringLiteral("Bob"));
        // No message is shown either when the drop is refused or when it is taken.
        QCOMPARE(w.prompter.shown, QStringList());
    }
};

// Same runner as the other test file; the .moc include serves the Q_OBJECT class declared here.
QTEST_MAIN(TestViewsDragDrop)
#include "tst_ViewsDragDrop.moc"
