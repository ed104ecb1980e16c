#include "ContactTables.h"
#include "FormContactManager.h"
#include "ProgramHome.h"
#include "SplashScreenContacts.h"
#include "StartupFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

// Contacts come in through File > Import > "From text file" and go out through
// File > "Export to CSV", in the running program.
class TestImportExportMenus : public QObject {
    Q_OBJECT

private slots:
    void textFileInCsvOut()
    {
        ProgramHome home;
        ProgramRun run;
        QVERIFY(run.startUp());
        run.program->splash().close();
        run.program->showMainWindow();
        TFormContactManager& main = run.program->mainWindow();

        const QString source = home.filePath(QStringLiteral("friends.csv"));
        writeFile(source, "Name;Phone Mobile;City\r\nAna Lee;912 345 678;Porto\r\n"
                           ";000;nowhere\r\nBruno Dias;913 000 111;Braga\r\n");
        run.prompter.fileAnswers = {source};
        main.findChild<QAction*>(QStringLiteral("FromTextFile1"))->trigger();
        auto* importWindow = run.find<QWidget>(main, "FormImportExportFromExcel");
        if (!importWindow) // the import window is a window of its own
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("FormImportExportFromExcel"))
                    importWindow = window;
        QVERIFY(importWindow);
        QVERIFY(importWindow->isVisible());
        QTest::mouseClick(importWindow->findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                          Qt::LeftButton);
        QCOMPARE(run.program->tables().ClientDataSetPhotos.recordCount(), 2);

        const QString exported = home.filePath(QStringLiteral("out.csv"));
        run.prompter.fileAnswers = {exported};
        main.findChild<QAction*>(QStringLiteral("ExportToCSV1"))->trigger();
        const QList<QByteArray> lines = fileBytes(exported).split('\n');
        QVERIFY(lines.size() >= 3);
        QVERIFY(fileBytes(exported).contains("Ana Lee"));
        QVERIFY(fileBytes(exported).contains("913 000 111"));
    }
};

QTEST_MAIN(TestImportExportMenus)
#include "tst_ImportExportMenus.moc"
