// Saves a picture of the main window for each of the six views over generated contacts.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" screenshot_views OUTDIR
#include "ContactGenerator.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"
#include "FixedClock.h"
#include "FormContactManager.h"
#include "ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir home;
    qputenv("VELTRANO_HOME", home.path().toUtf8());
    {
        ContactTables generated(home.path());
        generated.openContactTables();
        generateContacts(generated, GeneratorOptions{.contacts = 400});
        generated.closeAll();
    }
    ContactTables tables(home.path());
    ContactSnapshots snapshots;
    FixedClock clock;
    TFormContactManager window(tables, snapshots, clock);
    tables.openContactTables();
    tables.openPeopleTables();
    ProgramState::StartupInProgress = false;
    window.lifecycle().RebuildIndexes();
    window.lifecycle().ReapplyFilter();
    window.resize(1280, 1000);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControlGridsPhotos"));
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QTest::qWait(600); // the pictures arrive from the decoding threads
        if (!window.grab().save(out.filePath(QStringLiteral("view%1.png").arg(page))))
            return 1;
    }
    return 0;
}
