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
        boxGrid->addWidget(picture, 1, 0, 1, 2, Qt::AlignCenter);
        grid->addWidget(pages, 0, 0);
        grid->addWidget(alreadyHidden, 1, 0);
        grid->addWidget(box, 2, 0);
        PictureImport pictures;
        auto* panel = new ImportPanel(pictures, &window);
        grid->addWidget(panel, 0, 1, 3, 1);
        panel->hiddenWhileImporting = {pages, alreadyHidden, box};
        panel->picture = picture;
        int detached = 0, attached = 0, refreshed = 0;
        panel->detachViews = [&] { ++detached; };
        panel->attachViews = [&] { ++attached; };
        panel->refreshAfterImport = [&] { ++refreshed; };
        window.show();
        alreadyHidden->hide();

        pictures.ScannedCount = 9;
        panel->BeginImportPanel();
        QVERIFY(panel->isVisible());
        QVERIFY(!pages->isVisible());
        QCOMPARE(picture->parentWidget(), panel);
        QCOMPARE(panel->findChild<QLabel*>("LabelScanned")->text(), QStringLiteral("0"));
        QCOMPARE(detached, 1);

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
        QVERIFY(!pictures.stopImport);
        QVERIFY(!panel->isVisible());
        QVERIFY(pages->isVisible());
        QVERIFY(!alreadyHidden->isVisible()); // what was hidden before stays hidden
        QCOMPARE(picture->parentWidget(), box);
        int row, column, rowSpan, columnSpan;
        boxGrid->getItemPosition(boxGrid->indexOf(picture), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({1, 0, 1, 2}));
        QCOMPARE(attached, 1);
        QCOMPARE(refreshed, 1);
    }
};

QTEST_MAIN(TestImportPanel)
#include "tst_ImportPanel.moc"
