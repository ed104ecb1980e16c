/*
 * Tests the contact browser's main window through BrowsingWindow: the six picture and list views,
 * the shared ScrollBar1, the caption, the view and photo menus, and how thumbnails get decoded.
 * Most tests build their own window, add contacts, call ready() before touching any widget, then
 * act on widgets found by object name and check the caption, the memberships and photos tables, or
 * view geometry. Each data-driven test pairs a _data slot, which declares columns and rows, with
 * the slot of the same name that fetches them. The picture tests grab the viewport and compare
 * pixels with the colour each contact's JPEG was made from, retrying until the decoded pictures
 * appear.
 */
#include "BrowsingFixture.h"
#include "BrowsingViews.h"
#include "ControlGridView.h"
#include "PanelDelegates.h"
#include "ThumbnailCache.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLayout>
#include <QMenu>
#include <QScrollBar>
#include <QSemaphore>
#include <QTabWidget>
#include <atomic>

// Receives the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The URLs handed over, in the order they arrived; the web test expects exactly one, so a
    // second open fails it.
    QList<QUrl> opened;
public slots:
    // Registered by name through QDesktopServices::setUrlHandler, so it must stay a slot taking a
    // const QUrl&.
    void open(const QUrl& url) { opened << url; }
};

// The six views, the scroll bar beside them, the status line and the views' menus, driven
// through the real main window.
class TestViews : public QObject {
    Q_OBJECT

private slots:
    // The number shown in the caption is position + 1 out of the result count: position 2 of three
    // contacts reads "3 of 3". In "search view", "an" keeps Ann and Dana but not Bob, so the match
    // ignores case and there are 2 results.
    void statusLineFollowsResultsAndPosition_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("searchName");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        const QString prefix = QStringLiteral("Veltrano Contact Manager - ");
        QTest::newRow("none") << QStringList() << QString() << 0 << prefix + "No contacts.";
        QTest::newRow("one") << QStringList{"Ann"} << QString() << 0 << prefix + "1 of 1 contacts.";
        QTest::newRow("third of three")
            << QStringList{"Ann", "Bob", "Dan"} << QString() << 2 << prefix + "3 of 3 contacts.";
        QTest::newRow("search view") << QStringList{"Ann", "Bob", "Dana"} << QStringLiteral("an")
                                     << 1 << prefix + "2 of 2 contacts.  Search filter is on.";
        QTest::newRow("search finds none") << QStringList{"Ann"} << QStringLiteral("zz") << 0
                                           << prefix + "No contacts.  Search filter is on.";
    }
    void statusLineFollowsResultsAndPosition()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, searchName);
        QFETCH(int, position);
        QFETCH(QString, caption);
        BrowsingWindow w;
        for (const QString& name : names)
            w.add(name);
        // The search is typed after ready() and before the scroll bar moves, so the position
        // counts within the filtered results.
        w.ready();
        if (!searchName.isEmpty())
            w.type("EditSearchName", searchName);
        // The scroll bar moves the table; the caption and the Contact page follow.
        w.find<QScrollBar>("ScrollBar1")->setValue(position);
        QCOMPARE(w.caption(), caption);
    }

    // With no result and with one result, the bar has the same 0..2 range and a page step of 1.
    void scrollBarRangeForFewResults_data()
    {
        QTest::addColumn<int>("contacts");
        QTest::newRow("no results") << 0;
        QTest::newRow("one result") << 1;
    }
    void scrollBarRangeForFewResults()
    {
        QFETCH(int, contacts);
        BrowsingWindow w;
        if (contacts == 1)
            w.add("Ann");
        w.ready();
        auto* bar = w.find<QScrollBar>("ScrollBar1");
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 2);
        QCOMPARE(bar->pageStep(), 1);
        // Positions past the last result fall back onto it.
        bar->setValue(2);
        // The only valid position is the first record, so 2 is brought back to 0.
        QCOMPARE(bar->value(), 0);
        // The record count still differs between rows while the range does not, so the range is
        // not taken from the count.
        QCOMPARE(w.memberships().recordCount(), contacts);
    }

    // Thirty contacts, zero-padded so the last one is "Contact 29"; page 5 shows the thumbnail
    // grid.
    void scrollBarWalksEveryResultInPictureViews()
    {
        BrowsingWindow w;
        for (int i = 0; i < 30; ++i)
            w.add(QStringLiteral("Contact %1").arg(i, 2, 10, QLatin1Char('0')));
        w.ready();
        w.find<QTabWidget>("PageControlGridsPhotos")->setCurrentIndex(5);
        auto* grid = w.find<ControlGridView>("DBCtrlGridThumbPhotos");
        auto* bar = w.find<QScrollBar>("ScrollBar1");
        // Maximum is the last result index; a page moves by the shown panels, capped at 29, and a
        // single step moves by one line of panels.
        QCOMPARE(bar->maximum(), 29);
        QCOMPARE(bar->pageStep(), qMin(29, grid->panelCount()));
        QCOMPARE(bar->singleStep(), grid->columns());
        bar->setValue(bar->maximum());
        QCOMPARE(w.memberships().asString("Name"), QStringLiteral("Contact 29"));
        // The grid shows the current row.
        QVERIFY(grid->visualRect(grid->currentIndex()).isValid());
        QCOMPARE(grid->currentIndex().row(), 29);
    }

    void resizeKeepsThePanelsDesignedSize()
    {
        BrowsingWindow w;
        w.ready();
        auto* pages = w.find<QTabWidget>("PageControlGridsPhotos");
        const struct {
            const char* grid;
            int page;
        } grids[] = {{"DBGridPhotos", 0},
                     {"DBCtrlGridPhotosNormal", 3},
                     {"DBCtrlGridSmallPhotos", 4},
                     {"DBCtrlGridThumbPhotos", 5}};
        for (const auto& entry : grids) {
            pages->setCurrentIndex(entry.page);
            auto* grid = w.find<ControlGridView>(entry.grid);
            // The viewport size is read only once the tab change has shown the grid.
            QVERIFY(QTest::qWaitFor([grid] { return grid->isVisible(); }));
            const QSize area = grid->viewport()->size();
            const QSize designed = grid->designedPanelSize();
            // Rows are the number of whole designed heights that fit, and never fewer than one; a
            // 400-pixel-high area with 75-pixel panels gives 5 rows.
            QCOMPARE(grid->rows(), qMax(1, area.height() / designed.height()));
            QCOMPARE(grid->columns(),
                     entry.page == 0 ? 1 : qMax(1, area.width() / designed.width()));
        }
    }

    // From the narrow panel of a 1024-pixel screen to a wide one, a long phone number fits
    // whole inside the panel, beside the name.
    void completePanelsShowWholePhoneNumbers_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 340;
        QTest::newRow("small screen") << 430;
        QTest::newRow("wide") << 900;
    }
    void completePanelsShowWholePhoneNumbers()
    {
        QFETCH(int, width);
        // The panel does not start at 0,0, so the layout has to place its rectangles relative to
        // the panel's origin.
        const QRect panel(10, 20, width, 67);
        const CompletePanelLayout layout(panel);
        // The width a long sample number needs in the application font; each phone rectangle must
        // be at least this wide.
        const int number = QFontMetrics(QApplication::font())
                               .horizontalAdvance(QStringLiteral("+351 912 345 678"));
        for (const QRect& phone : layout.phones) {
            QVERIFY(panel.contains(phone));
            QVERIFY(phone.width() >= number);
            QVERIFY(!phone.intersects(layout.name));
        }
        QVERIFY(layout.name.width() >= 60);
    }

    void panelAtAnswersTheShownPanel_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("panel");
        QTest::newRow("first") << QPoint(0, 0) << 0;
        QTest::newRow("second column") << QPoint(61, 10) << 1;
        QTest::newRow("second row") << QPoint(5, 76) << 8;
        QTest::newRow("past the last") << QPoint(479, 10000) << 63;
    }
    void panelAtAnswersTheShownPanel()
    {
        QFETCH(QPoint, point);
        QFETCH(int, panel);
        // The expected rows match panel = row * 8 + column, with column x / 60 and row y / 75:
        // (61,10) gives column 1, row 0, panel 1; (5,76) gives row 1, panel 8; (479,10000) falls
        // past the end and is held at the last panel, 63.
        QCOMPARE(ControlGridView::PanelAt(64, 8, QSize(60, 75), point), panel);
    }

    // Each menu item picks a page by its place in the tab widget, not by a page whose name
    // matches, so "Rename1" shows TabSheetListPhotos.
    void viewMenuSelectsPagesByPosition_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("page");
        QTest::newRow("Complete") << "Complete1"
                                  << "TabSheetView1";
        QTest::newRow("Rename") << "Rename1"
                                << "TabSheetListPhotos";
        QTest::newRow("Small") << "Small1"
                               << "TabSheetEmailsList";
        QTest::newRow("Thumbnail") << "Thumbnail1"
                                   << "TabSheetViewRename";
        QTest::newRow("Micro !") << "Micro1"
                                 << "TabSheetView2";
        QTest::newRow("List") << "List1"
                              << "TabSheetView3";
    }
    void viewMenuSelectsPagesByPosition()
    {
        QFETCH(QString, item);
        QFETCH(QString, page);
        BrowsingWindow w;
        w.ready();
        auto* pages = w.find<QTabWidget>("PageControlGridsPhotos");
        // Starts from the mirror of the current page, so the result does not depend on the page
        // that was showing at start.
        pages->setCurrentIndex(pages->count() - 1 - pages->currentIndex());
        w.main.findChild<QAction*>(item)->trigger();
        QCOMPARE(pages->currentWidget()->objectName(), page);
    }

    void maximiseAndRestoreTwiceReturnExactly()
    {
        BrowsingWindow w;
        w.ready();
        auto* views = w.find<QTabWidget>("PageControlGridsPhotos");
        auto* bar = w.find<QScrollBar>("ScrollBar1");
        auto* button = w.find<QPushButton>("ButtonMaxMin");
        // Activating the central layout applies pending geometry at once; without it the geometry
        // read after a click could still be the old one.
        const auto settle = [&w] { w.main.centralWidget()->layout()->activate(); };
        settle();
        const QRect split = views->geometry();
        const QRect splitBar = bar->geometry();
        // Two rounds make sure a second maximise and restore lands on exactly the same geometry as
        // the first.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
            QCOMPARE(button->text(), QStringLiteral("Med"));
            QVERIFY(!w.find("PageControl1")->isVisible());
            QVERIFY(!w.find("PageControlTopLeft")->isVisible());
            QVERIFY(views->geometry().left() < split.left());
            QVERIFY(views->geometry().top() < split.top());
            // Maximising grows the views up and to the left, but the scroll bar's bottom edge
            // stays where it was.
            QCOMPARE(bar->geometry().bottom(), splitBar.bottom());
            QCOMPARE(w.main.findChild<QAction*>("Maximize1")->text(),
                     QStringLiteral("Spli&t desktop"));
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
            QCOMPARE(button->text(), QStringLiteral("Max"));
            QCOMPARE(views->geometry(), split);
            QCOMPARE(bar->geometry(), splitBar);
            QCOMPARE(w.main.findChild<QAction*>("Maximize1")->text(), QStringLiteral("&Maximize"));
        }
    }

    void contactInTwoFoldersIsShownOnce()
    {
        BrowsingWindow w;
        w.add("Ann", {}, "Work\\");
        w.joinLastAdded("GROUP:\\Friends");
        w.add("Bob");
        w.ready();
        QCOMPARE(w.memberships().recordCount(), 2);
        QCOMPARE(w.shownNames(), QStringList({"Ann", "Bob"}));
        w.type("EditSearchName", "n");
        QCOMPARE(w.shownNames(), QStringList({"Ann"}));
        QCOMPARE(w.shownNames("DBCtrlGridThumbPhotos"), QStringList({"Ann"}));
    }

    void clearAllShowsEveryContactOnceWithoutRemark()
    {
        BrowsingWindow w;
        w.add("Ann", {{"City", "Porto"}}, "Work\\");
        w.joinLastAdded("GROUP:\\Friends");
        w.add("Bob", {{"City", "Braga"}});
        w.ready();
        w.type("EditSearchName", "Bo");
        w.type("EditSearchCity", "Lis");
        QCOMPARE(w.shownNames(), QStringList());
        // Button9 clears both search fields together, drops the filter note from the caption and
        // unchecks CheckBoxSearches.
        w.click("Button9");
        QCOMPARE(w.shownNames(), QStringList({"Ann", "Bob"}));
        QCOMPARE(w.caption(), QStringLiteral("Veltrano Contact Manager - 1 of 2 contacts."));
        QVERIFY(!w.find<QCheckBox>("CheckBoxSearches")->isChecked());
        QVERIFY(w.find<QLineEdit>("EditSearchName")->text().isEmpty());
        QVERIFY(w.find<QLineEdit>("EditSearchCity")->text().isEmpty());
    }

    void newContactIsVisibleWhileBeingEntered()
    {
        BrowsingWindow w;
        w.add("Bob");
        w.ready();
        // No stored contact matches "Zed", yet the new record still has to appear as the only row
        // while it is being typed.
        w.type("EditSearchName", "Zed");
        QCOMPARE(w.shownNames(), QStringList());
        w.click("BitBtnNewContact");
        QCOMPARE(w.shownNames().size(), 1);
        auto* list = w.find<QAbstractItemView>("DBGridListaFotos");
        QCOMPARE(list->currentIndex().row(), 0);
        w.type("DBEditFirstName", "Ann");
        w.type("DBEditFamilyName", "Lee");
        w.click("BitBtnNewContact");
        // First and family name are joined by two spaces in the shown name.
        QCOMPARE(w.shownNames(), QStringList({"Ann  Lee"}));
        QCOMPARE(list->currentIndex().row(), 0);
    }

    // The views pick another current row by themselves when theirs is removed; the table keeps
    // the row it moved to.
    void deletingTheShownRowLeavesTheTableWhereItWent()
    {
        BrowsingWindow w;
        w.add("Ann");
        w.add("Bob");
        w.add("Cid");
        w.ready();
        auto* list = w.find<QAbstractItemView>("DBGridListaFotos");
        // Checks, through QtTest failures, that the model reports the removal below with
        // consistent signals and indexes.
        QAbstractItemModelTester tester(list->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // recNo counts from 1, so record 2 (Bob) is list row 1.
        w.memberships().setRecNo(2);
        QCOMPARE(list->currentIndex().row(), 1);
        w.memberships().deleteRecord();
        QCOMPARE(w.shownNames(), QStringList({"Ann", "Cid"}));
        // After the delete the table stays at record 2, which is now Cid, and the list keeps row 1
        // as current.
        QCOMPARE(w.memberships().recNo(), 2);
        QCOMPARE(list->currentIndex().row(), 1);
    }

    void webAddressesOpenWithAScheme_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QUrl>("opened");
        QTest::newRow("bare") << "www.example.org/a" << QUrl("http://www.example.org/a");
        QTest::newRow("with scheme") << "https://example.org" << QUrl("https://example.org");
    }
    void webAddressesOpenWithAScheme()
    {
        QFETCH(QString, address);
        QFETCH(QUrl, opened);
        BrowsingWindow w;
        w.add("Ann", {{"WebPageURL", address}, {"EmailAddress", "ann@example.org"}});
        w.ready();
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        auto* grid = w.find<ControlGridView>("DBGridPhotos");
        const CompletePanelLayout layout(grid->visualRect(grid->model()->index(0, 0)));
        // Clicking the e-mail address must not open any http or https URL.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, layout.email.center());
        QVERIFY(catcher.opened.isEmpty());
        // The click lands 4 pixels inside the left edge of the web rectangle, at the start of the
        // address text.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          layout.web.center() - QPoint(layout.web.width() / 2 - 4, 0));
        // The handlers are removed before QCOMPARE, which returns on failure and would otherwise
        // leave them pointing at the catcher after it is destroyed.
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(catcher.opened, QList<QUrl>{opened});
    }

    void doubleClickOnARowShowsTheContactPage()
    {
        BrowsingWindow w;
        w.add("Ann");
        w.add("Bob");
        w.ready();
        auto* pages = w.find<QTabWidget>("PageControlGridsPhotos");
        // Page 1 shows the list view, DBGridListaFotos.
        pages->setCurrentIndex(1);
        auto* list = w.find<QAbstractItemView>("DBGridListaFotos");
        const QRect bob = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bob.center());
        // A single click moves both the memberships and the photos tables to the clicked contact.
        QCOMPARE(w.memberships().asString("Name"), QStringLiteral("Bob"));
        QCOMPARE(w.photos().asString("Name"), QStringLiteral("Bob"));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, bob.center());
        QCOMPARE(w.find<QTabWidget>("PageControl1")->currentWidget()->objectName(),
                 QStringLiteral("TabSheetContactData"));
    }

    void contextMenuFollowsResultsAndPage()
    {
        BrowsingWindow w;
        w.ready();
        auto* menu = w.find<QMenu>("PopupMenuPhoto");
        const auto item = [&w](const char* name) { return w.main.findChild<QAction*>(name); };
        // The menu is never shown here; emitting aboutToShow runs its update of enabled states and
        // texts.
        emit menu->aboutToShow();
        for (QAction* action : menu->actions())
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        QCOMPARE(item("Jointoalbum1")->text(), QStringLiteral("&Join to album"));

        w.add("Ann");
        w.add("Bob");
        // ready() is called again, so the contacts added after the first call are shown.
        w.ready();
        auto* left = w.find<QTabWidget>("PageControl1");
        left->setCurrentIndex(0);
        emit menu->aboutToShow();
        QVERIFY(item("Showontheleft1")->isEnabled());
        QVERIFY(item("Remove1")->isEnabled());
        QVERIFY(item("Print1")->isEnabled());
        QVERIFY(item("SlideShow1")->isEnabled());
        item("Showontheleft1")->trigger();
        QCOMPARE(left->currentWidget()->objectName(), QStringLiteral("TabSheetContactData"));
        emit menu->aboutToShow();
        // Once the contact page is shown on the left, "Showontheleft1" is disabled.
        QVERIFY(!item("Showontheleft1")->isEnabled());

        item("Remove1")->trigger();
        // Removing takes the current contact out of the two photo records.
        QCOMPARE(w.photos().recordCount(), 1);
    }

    void panelsShowTheirOwnContactsPictures()
    {
        BrowsingWindow w;
        const QList<QColor> colors{Qt::red, Qt::blue, Qt::green, Qt::yellow};
        for (int i = 0; i < 40; ++i)
            w.add(QStringLiteral("C%1").arg(i), {{"Thumbnail", jpegOf(colors[i % 4])}});
        w.ready();
        auto* pages = w.find<QTabWidget>("PageControlGridsPhotos");
        pages->setCurrentIndex(4);
        auto* grid = w.find<ControlGridView>("DBCtrlGridSmallPhotos");
        // Scrolled down by several lines of panels.
        w.find<QScrollBar>("ScrollBar1")->setValue(39);
        QVERIFY(grid->topRow() > 0);
        const auto* delegate = dynamic_cast<PicturePanelDelegate*>(grid->itemDelegate());
        const auto pictureColor = [&](int row) {
            const QImage shot = grid->viewport()->grab().toImage();
            return shot.pixelColor(
                delegate->pictureRect(grid->visualRect(grid->model()->index(row, 0))).center());
        };
        const int first = grid->topRow();
        // The last line of panels may be only partly filled, so the check stops at contact 39.
        const int last = qMin(39, first + grid->panelCount() - 1);
        // Pictures may arrive after the first paint, so the grab is repeated until every shown
        // panel has the right colour; the 40-per-channel tolerance allows for JPEG loss.
        QVERIFY(QTest::qWaitFor([&] {
            for (int row = first; row <= last; ++row) {
                const QColor want = colors[row % 4], got = pictureColor(row);
                if (qAbs(want.red() - got.red()) > 40 || qAbs(want.green() - got.green()) > 40 ||
                    qAbs(want.blue() - got.blue()) > 40)
                    return false;
            }
            return true;
        }));
        QCOMPARE(w.photos().asString("Name"), QStringLiteral("C39"));
    }

    // Paging through many contacts faster than their pictures are decoded: only the pictures
    // of the panels shown last are decoded, not those of every panel scrolled past.
    void scrollingDecodesOnlyThePicturesShown()
    {
        BrowsingWindow w;
        const QList<QColor> colors{Qt::red, Qt::blue, Qt::green, Qt::yellow};
        // Only four distinct JPEGs, shared by all 600 contacts.
        QList<QByteArray> jpegs;
        for (const QColor& color : colors)
            jpegs << jpegOf(color);
        const int contacts = 600;
        for (int i = 0; i < contacts; ++i)
            w.add(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                  {{"Thumbnail", jpegs[i % 4]}});
        w.ready();
        auto* cache = w.main.findChild<ThumbnailCache*>();
        QVERIFY(cache);
        // Every decode is counted, and none ends until the paging is over.
        std::atomic<int> decodes{0};
        QSemaphore gate;
        // The decoder may run on several threads, hence the atomic count. The semaphore starts
        // with no permits, so every decode blocks in acquire until the release after the paging;
        // each finished decode then passes the permit to the next one.
        cache->setDecoder([&](const QByteArray& bytes, const QSize& box) {
            ++decodes;
            gate.acquire();
            gate.release();
            return QImage::fromData(bytes).scaled(box, Qt::KeepAspectRatio);
        });
        w.find<QTabWidget>("PageControlGridsPhotos")->setCurrentIndex(4);
        auto* grid = w.find<ControlGridView>("DBCtrlGridSmallPhotos");
        auto* scrollBar = w.find<QScrollBar>("ScrollBar1");
        int pages = 0;
        while (scrollBar->value() < scrollBar->maximum()) {
            // Each page is painted before the next Page Down, so every page asks the cache for its
            // pictures.
            grid->viewport()->repaint();
            QTest::keyClick(scrollBar, Qt::Key_PageDown);
            ++pages;
        }
        grid->viewport()->repaint();
        // The paging covered every contact and ended on the last page.
        QVERIFY(pages * grid->panelCount() >= contacts);
        QVERIFY(grid->topRow() + grid->panelCount() >= contacts);
        gate.release();

        const auto* delegate = dynamic_cast<PicturePanelDelegate*>(grid->itemDelegate());
        const auto shown = [&] {
            const QImage shot = grid->viewport()->grab().toImage();
            for (int row = grid->topRow();
                 row < contacts && row < grid->topRow() + grid->panelCount(); ++row) {
                const QColor want = colors[row % 4];
                const QColor got = shot.pixelColor(
                    delegate->pictureRect(grid->visualRect(grid->model()->index(row, 0))).center());
                if (qAbs(want.red() - got.red()) > 40 || qAbs(want.green() - got.green()) > 40 ||
                    qAbs(want.blue() - got.blue()) > 40)
                    return false;
            }
            return true;
        };
        QVERIFY(QTest::qWaitFor(shown));
        // The panels shown last, a line more at most, and the decodes under way when the
        // paging began; nothing of the pages in between.
        QCOMPARE(cache->waitingLimit(), grid->panelCount() + grid->columns());
        // The upper bound is the decodes already blocked on the threads when paging began plus the
        // waiting queue; decoding every page scrolled past would go far beyond it.
        QVERIFY2(decodes <= cache->decodingThreads() + cache->waitingLimit(),
                 qPrintable(QString::number(decodes)));
        // Every panel on the final page needed a decode of its own.
        QVERIFY(decodes >= contacts - grid->topRow());
    }
};

// Builds the QApplication and runs every private slot; the .moc include is needed because both
// Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(TestViews)
#include "tst_Views.moc"
