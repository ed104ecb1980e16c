#include "BrowsingFixture.h"
#include "ImportPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>

// What the pages and the views ask of each other and of the main window, through the real
// window: pages brought forward, the split layout restored, group and search view left, the
// views detached around a bulk import.
class TestWindowRequests : public QObject {
    Q_OBJECT

    struct Window : BrowsingWindow {
        QTabWidget* leftPages() { return find<QTabWidget>("PageControl1"); }
        QTabWidget* topPages() { return find<QTabWidget>("PageControlTopLeft"); }
        bool maximised() { return !leftPages()->isVisible(); }
        void maximiseViews()
        {
            click("ButtonMaxMin");
            if (!maximised())
                qFatal("the views were not maximised");
        }
        QAction* menuItem(const char* name)
        {
            emit find<QMenu>("PopupMenuPhoto")->aboutToShow();
            return find<QAction>(name);
        }
        int rowsInGroup(const QString& group)
        {
            auto rows = openTableView(memberships().fileName(), {},
                                      QStringLiteral("Group = 'GROUP:\\%1'").arg(group));
            return int(rows->recordCount());
        }
    };

private slots:
    void contactPageComesBackBesideTheViews_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("views menu") << "Show on the left";
        QTest::newRow("double click on a row") << "double click";
        QTest::newRow("add contact") << "Add contact";
    }
    void contactPageComesBackBesideTheViews()
    {
        QFETCH(QString, trigger);
        Window w;
        w.add("Ann");
        w.add("Bob");
        w.ready();
        w.find<QTabWidget>("PageControlGridsPhotos")->setCurrentIndex(1);
        w.leftPages()->setCurrentWidget(w.find("TabSheetSearch"));
        w.maximiseViews();

        if (trigger == QLatin1String("Show on the left")) {
            w.menuItem("Showontheleft1")->trigger();
        } else if (trigger == QLatin1String("double click")) {
            auto* list = w.find<QAbstractItemView>("DBGridListaFotos");
            const QRect bob = list->visualRect(list->model()->index(1, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bob.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, bob.center());
        } else {
            w.find<QPushButton>("BitBtnNewContact")->click(); // as a guided tour presses it
            QVERIFY(w.photos().isEditing());
        }
        QVERIFY(!w.maximised());
        QCOMPARE(w.find<QPushButton>("ButtonMaxMin")->text(), QStringLiteral("Max"));
        QCOMPARE(w.leftPages()->currentWidget()->objectName(),
                 QStringLiteral("TabSheetContactData"));
    }

    void addContactOnTheOnePageShowsTheContactPage()
    {
        Window w;
        w.ready();
        w.leftPages()->setCurrentWidget(w.find("TabSheetSearch"));
        w.topPages()->setCurrentWidget(w.find("TabSheetOne"));
        w.click("BitBtnNewContact2");
        QCOMPARE(w.leftPages()->currentWidget()->objectName(),
                 QStringLiteral("TabSheetContactData"));
        QVERIFY(w.photos().isEditing());
    }

    // "Join to album" in the views' menu acts as the Groups page's "Selected" does: it joins
    // the current contact, or removes its row in group view.
    void viewsMenuJoinsAndRemoves()
    {
        Window w;
        w.add("Ann");
        w.ready();
        w.find<QComboBox>("ComboBoxAlbums")->setEditText("Club");
        QAction* groupItem = w.menuItem("Jointoalbum1");
        QCOMPARE(groupItem->text(), QStringLiteral("&Join to album"));
        groupItem->trigger();
        QCOMPARE(w.rowsInGroup("Club"), 1);

        QTest::mouseClick(w.find<QCheckBox>("CheckBoxShowAlbum"), Qt::LeftButton);
        QCOMPARE(w.shownNames(), QStringList({"Ann"}));
        groupItem = w.menuItem("Jointoalbum1");
        QCOMPARE(groupItem->text(), QStringLiteral("Remove from &album"));
        groupItem->trigger();
        QCOMPARE(w.rowsInGroup("Club"), 0);
    }

    void joiningWithoutAGroupNameShowsTheGroupsPage()
    {
        Window w;
        w.add("Ann");
        w.ready();
        w.topPages()->setCurrentWidget(w.find("TabSheetAll"));
        w.maximiseViews();
        w.menuItem("Jointoalbum1")->trigger();
        QCOMPARE(w.prompter.shown, QStringList({"No group defined"}));
        QVERIFY(!w.maximised());
        QCOMPARE(w.topPages()->currentWidget()->objectName(), QStringLiteral("TabSheetAlbums"));
    }

    void newGroupShowsTheGroupsPage()
    {
        Window w;
        w.ready();
        w.topPages()->setCurrentWidget(w.find("TabSheetAll"));
        auto* newGroup = w.find<QPushButton>("BitBtnNewAlbum");
        w.maximiseViews();
        newGroup->click(); // as a guided tour presses it
        QVERIFY(!w.maximised());
        QCOMPARE(w.topPages()->currentWidget()->objectName(), QStringLiteral("TabSheetAlbums"));
    }

    // Group view and search view exclude each other once the user acts: a search criterion
    // leaves group view, removing rows from a group leaves search view.
    void removingFromAGroupLeavesSearchView()
    {
        Window w;
        w.add("Ann", {}, "GROUP:\\Club");
        w.add("Bob", {}, "GROUP:\\Club");
        w.ready();
        auto* searches = w.find<QCheckBox>("CheckBoxSearches");
        QTest::mouseClick(searches, Qt::LeftButton);
        QVERIFY(searches->isChecked());
        w.find<QComboBox>("ComboBoxAlbums")->setEditText("Club"); // an existing group: shown
        QVERIFY(w.find<QCheckBox>("CheckBoxShowAlbum")->isChecked());
        QVERIFY(searches->isChecked());

        w.memberships().first();
        w.click("BitBtnAddUntilCursor");
        QVERIFY(!searches->isChecked());
        QCOMPARE(w.rowsInGroup("Club"), 1);
    }

    // The views let go of the membership table while the import panel covers the window, and
    // come back to it with the search lists refilled from what the import brought in.
    void bulkImportDetachesTheViews()
    {
        Window w;
        w.add("Ann");
        w.ready();
        auto* panel = w.find<ImportPanel>("PanelImport");
        panel->BeginImportPanel();
        QVERIFY(panel->isVisible());
        QVERIFY(w.memberships().controlsDisabled());

        w.add("Bob", {}, "GROUP:\\Club");
        QCOMPARE(w.find<QComboBox>("ComboBoxAlbums")->findText("Club"), -1);
        panel->EndImportPanel(false);
        QVERIFY(!panel->isVisible());
        QVERIFY(!w.memberships().controlsDisabled());
        QVERIFY(w.find<QComboBox>("ComboBoxAlbums")->findText("Club") >= 0);
    }
};

QTEST_MAIN(TestWindowRequests)
#include "tst_WindowRequests.moc"
