// Saves pictures of the slide show and of a printed sheet, run under Xvfb:
//   xvfb-run -a -s "-screen 0 1024x768x24" screenshot_slide_show classic /abs/out.png
// "classic" shows the third of six contacts in the classic mode; "carousel" the animated mode
// turning from the second contact to the third, caught at step 40 of 100, and at rest on the
// third in <out>-rest.png; "report" the first
// page of the 4 x 7 photo sheet of 30 contacts, written as PDF and drawn by pdftoppm.
#include "FormSlideShow.h"
#include "ReportFiles.h"
#include "SlideShowSession.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace SlideShowSession;

namespace {

bool report(UserSession& user, const QString& output)
{
    const QDir shipped(QStringLiteral(REPORT_LAYOUTS));
    for (const QString& name : shipped.entryList({QStringLiteral("*.rav")}, QDir::Files))
        QFile::copy(shipped.filePath(name), user.home.filePath(name));
    user.start();
    const QString pdf = user.home.filePath(QStringLiteral("sheet.pdf"));
    user.prompter.fileAnswers = {pdf};
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("ReportOutputOptions"))
            return;
        poll.stop();
        auto* radio = dialog->findChild<QRadioButton*>(QStringLiteral("RadioButtonPdfFile"));
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButtonOutputOk")),
                          Qt::LeftButton);
    });
    poll.start();
    user.showPage(QStringLiteral("TabSheetPrint"));
    user.click(QStringLiteral("ButtonShowPhotoAlbum"));
    return ReportFiles::page(pdf, 1, 100).save(output);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_slide_show classic|carousel|report out.png\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    UserSession user;
    if (mode == QLatin1String("report")) {
        writeContacts(30);
        return report(user, output) ? 0 : 1;
    }
    writeContacts(6);
    user.start();
    const bool carousel = mode == QLatin1String("carousel");
    user.showPage(QStringLiteral("TabSheetSlideShow"));
    if (carousel)
        user.click(QStringLiteral("RadioGroupClassicOrAnimationItem1"));
    user.selectRow(carousel ? 1 : 2);
    bool saved = false;
    duringShow(user, [&](TFormSlideShow& show) {
        QTest::qWait(300);
        if (!carousel) {
            saved = show.grab().save(output);
            return;
        }
        show.transitionStepped = [&](int step) {
            if (step == 40)
                saved = show.grab().save(output);
        };
        QTest::keyClick(&show, Qt::Key_Right);
        show.transitionStepped = {};
        QTest::qWait(300);
        QString rest = output;
        rest.replace(QLatin1String(".png"), QLatin1String("-rest.png"));
        saved = saved && show.grab().save(rest);
    });
    return saved ? 0 : 1;
}
