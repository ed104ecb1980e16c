/*
 * Checks that an ImportPanel placed beside other widgets in a window takes over the window for an
 * import and then restores it. The window's grid holds a label for the pages, a label hidden
 * before the import starts, and a box whose own grid holds the picture label. Begin hides the
 * listed widgets, moves the picture into the panel and asks for the views to be detached. The
 * counts and the stop button drive the panel's state in between. End returns a summary, clears the
 * stop flag, restores what was visible and puts the picture back in its grid cell. It asks for a
 * refresh and then an attach, with the attach coming after the pages show again.
 */
#include "ImportPanel.h"
#include "PictureImport.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The bulk-import panel takes the window over and gives it back as it was.
class TestImportPanel : public QObject {
    Q_OBJECT

private slots:
    void panelTakesOverAndGivesBack()
    {
        QWidget window;
        auto* grid = new QGridLayout(&window);
        auto* pages = new QLabel(QStringLiteral("pages"), &window);
        auto* alreadyHidden = new QLabel(QStringLiteral("hidden"), &window);
        auto* box = new QWidget(&window);
        auto* boxGrid = new QGridLayout(box);
        auto* picture = new QLabel(box);
        boxGrid->addWidget(new QLabel(QStringLiteral("above"), box), 0, 0);
        // The picture sits at row 1, column 0, spanning one row and two columns, centred; these
        // four numbers are what the check after EndImportPanel expects back.
        boxGrid->addWidget(picture, 1, 0, 1, 2, Qt::AlignCenter);
        grid->addWidget(pages, 0, 0);
        grid->addWidget(alreadyHidden, 1, 0);
        grid->addWidget(box, 2, 0);
        PictureImport pictures;
        auto* panel = new ImportPanel(pictures, &window);
        // The panel spans all three rows of column 1, so it sits beside every widget it hides.
        grid->addWidget(panel, 0, 1, 3, 1);
        // alreadyHidden is in the list on purpose, so the end of the import can be seen not to
        // show a widget that was hidden before it began.
        panel->hiddenWhileImporting = {pages, alreadyHidden, box};
        panel->picture = picture;
        // What the panel asks of the window, and whether the pages showed at the time.
        QStringList asked;
        // Each call builds a slot for one request name; the slot records the name plus whether the
        // pages were visible when the signal arrived, which shows where each request falls
        // relative to the hiding and showing.
        const auto record = [&](const char* request) {
            return [&asked, pages, request] {
                asked << QString::fromLatin1(request) + (pages->isVisible()
                                                             ? QStringLiteral(" over the pages")
                                                             : QStringLiteral(" under the panel"));
            };
        };
        connect(panel, &ImportPanel::viewsDetachWanted, panel, record("detach"));
        connect(panel, &ImportPanel::searchListsRefreshWanted, panel, record("refresh"));
        connect(panel, &ImportPanel::viewsAttachWanted, panel, record("attach"));
        window.show();
        // Hidden after the window is shown, so it is already invisible when the import begins.
        alreadyHidden->hide();

        // Set to 9 before Begin, yet the scanned label must read 0, so beginning shows a fresh
        // count rather than the leftover one.
        pictures.ScannedCount = 9;
        panel->BeginImportPanel();
        QVERIFY(panel->isVisible());
        QVERIFY(!pages->isVisible());
        QCOMPARE(picture->parentWidget(), panel);
        QCOMPARE(panel->findChild<QLabel*>("LabelScanned")->text(), QStringLiteral("0"));
        QCOMPARE(asked, QStringList({"detach under the panel"}));

        // Worked numbers: 7 scanned less 2 already present less 1 invalid gives the 4 imported
        // that the label must show.
        pictures.ScannedCount = 7;
        pictures.ExistingCount = 2;
        pictures.InvalidCount = 1;
        panel->showCounts();
        QCOMPARE(panel->findChild<QLabel*>("LabelImported")->text(), QStringLiteral("4"));
        QTest::mouseClick(panel->findChild<QPushButton*>("BitBtnStopImport"), Qt::LeftButton);
        QVERIFY(pictures.stopImport);

        const QString summary = panel->EndImportPanel(true);
        QVERIFY2(summary.startsWith(QStringLiteral("Imported 4 contact(s) in 640x640")), qPrintable(summary));
        QVERIFY(summary.contains(QStringLiteral(" 2 already present.")));
        QVERIFY(summary.endsWith(QStringLiteral(" 1 invalid.")));
        // Ending the import clears the flag the stop button set, so a later import does not start
        // already stopped.
        QVERIFY(!pictures.stopImport);
        QVERIFY(!panel->isVisible());
        QVERIFY(pages->isVisible());
        QVERIFY(!alreadyHidden->isVisible()); // what was hidden before stays hidden
        QCOMPARE(picture->parentWidget(), box);
        // The picture must return to its exact cell and span in the box's grid, not just to the
        // box.
        int row, column, rowSpan, columnSpan;
        boxGrid->getItemPosition(boxGrid->indexOf(picture), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({1, 0, 1, 2}));
        // The refresh comes before the attach, and only the attach sees the pages visible again.
        QCOMPARE(asked, QStringList({"detach under the panel", "refresh under the panel",
                                     "attach over the pages"}));
    }
};

QTEST_MAIN(TestImportPanel)
#include "tst_ImportPanel.moc"
