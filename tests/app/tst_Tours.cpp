// The guided tours as the user meets them: started from the "Help" page, the start buttons,
// the menus and the help window; moving on by themselves once a step is done, refusing "Next"
// until it is, sending the user into another tour and back; and every tour in Portuguese.
#include "FormContactManager.h"
#include "FormViRiDaDe.h"
#include "LanguageChoice.h"
#include "ProgramHome.h"
#include "ProgramState.h"
#include "StartupFixture.h"
#include "TourGuide.h"
#include "TranslateText.h"
#include "TranslationTable.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Long enough for the completion check (every 100 ms) to have acted several times.
constexpr int SeveralChecks = 350;

// Clicks the page's tab, as the user chooses a page.
void chooseTab(QTabWidget* pages, const char* pageName)
{
    QWidget* page = pages->findChild<QWidget*>(QLatin1String(pageName));
    QVERIFY(page);
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
    QCOMPARE(pages->currentWidget(), page);
}

QWidget* helpWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("FormContactManagerhelp"))
            return window;
    return nullptr;
}

// The tour window of a started program, read and pressed by its control names.
// The program started as the user starts it, in a program directory of its own (with the
// shipped translation table when asked), and the tour window's controls.
struct Tours {
    enum class Table { None, Shipped };
    ProgramHome home;
    ProgramRun run;

    explicit Tours(Table table = Table::None)
    {
        if (table == Table::Shipped && !QFile::copy(QStringLiteral(SHIPPED_TRANSLATION_TABLE),
                                                    home.filePath(QStringLiteral("inglPort.tra"))))
            QTest::qFail("the translation table could not be copied", __FILE__, __LINE__);
        run.startAndShow();
        run.prompter.shown.clear(); // the small screen's warning
    }

    TFormViRiDaDe& window() { return run.program->tourWindow(); }
    TourGuide& guide() { return window().guide(); }
    QString message() { return button<QLabel>("LabelViRiDaDe")->text(); }
    template <class T = QPushButton> T* button(const char* name)
    {
        return window().findChild<T*>(QLatin1String(name));
    }
    void press(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString forwardCaption() { return button("BitBtnForward")->text(); }
    bool previousShown() { return !button("BitBtnPrevious")->isHidden(); }
    bool actionShown() { return !button("BitBtnBotaoAccao")->isHidden(); }
};

} // namespace

class TestTours : public QObject {
    Q_OBJECT

private slots:
    void init() { ProgramState::LastAction.clear(); }

    // Help > "Wizards" opens the help window on the tours' buttons; the colours tour's first
    // step is done once the user clicks the "Setup" page, and the tour moves on by itself.
    void colorsTourMovesOnOnceThePageIsChosen()
    {
        Tours tours;
        ProgramRun& run = tours.run;
        auto* mainPages = run.control<QTabWidget>("PageControl1");
        auto* setupPages = run.control<QTabWidget>("PageControlHelp");
        chooseTab(mainPages, "TabSheetImport");
        setupPages->setCurrentIndex(1); // the user was last on "Database backup"

        run.main().findChild<QAction*>(QStringLiteral("N7"))->trigger();
        QWidget* help = helpWindow();
        QVERIFY(help->isVisible());
        auto* helpPages = help->findChild<QTabWidget*>(QStringLiteral("PageControlHelpAndWizards"));
        QCOMPARE(helpPages->currentWidget()->objectName(), QStringLiteral("TabSheetBasicWizards"));
        auto* colorsButton = help->findChild<QPushButton*>(QStringLiteral("ButtonWizard3"));
        QCOMPARE(colorsButton->text(), QStringLiteral("How to change the colors of the program"));
        QTest::mouseClick(colorsButton, Qt::LeftButton);
        QVERIFY(!help->isVisible());
        QVERIFY(tours.window().isVisible());
        QCOMPARE(tours.window().windowTitle(),
                 QStringLiteral("How to change the colors of the program"));
        QCOMPARE(tours.message(), QStringLiteral("Choose the setup main tab"));
        QVERIFY(!tours.previousShown());
        QVERIFY(!tours.actionShown());
        QTest::qWait(SeveralChecks);
        QCOMPARE(tours.guide().currentStep(), 0);

        chooseTab(mainPages, "TabSheetSetupPrincipal");
        QTRY_COMPARE_WITH_TIMEOUT(tours.message(), QStringLiteral("Choose setup sub-tab"), 1000);
        QVERIFY(tours.previousShown());
        auto* colors = run.control<QGroupBox>("GroupBoxColors");
        const QColor own = colors->palette().color(QPalette::Base);
        chooseTab(setupPages, "TabSheetSubSetup");
        QTRY_COMPARE_WITH_TIMEOUT(tours.message(),
                                  QStringLiteral("You can now choose the color you like best"), 1000);
        QCOMPARE(tours.forwardCaption(), QStringLiteral("Finish"));

        // The colours' group blinks until the tour ends, then has its own look again.
        QTRY_VERIFY_WITH_TIMEOUT(colors->palette().color(QPalette::Base) != own, 1500);
        tours.press("BitBtnForward");
        QVERIFY(!tours.window().isVisible());
        QCOMPARE(colors->palette().color(QPalette::Base), own);
        QVERIFY(run.prompter.shown.isEmpty());
    }

    // The groups tour, from its button on the Groups page: the text to fill refuses "Next"
    // while empty or blank and never passes by itself; the click it waits for does.
    void textToFillRefusesNext()
    {
        Tours tours;
        ProgramRun& run = tours.run;
        chooseTab(run.control<QTabWidget>("PageControlTopLeft"), "TabSheetAlbums");
        QTest::mouseClick(run.control<QPushButton>("BitBtn5"), Qt::LeftButton);
        // The Groups page is chosen already: on to the next step at once.
        QCOMPARE(tours.message(), QStringLiteral("Click on the New Album button"));

        tours.press("BitBtnForward");
        QCOMPARE(run.prompter.shown, QStringList{"Complete first the action"});
        QCOMPARE(tours.guide().currentStep(), 1);
        QTest::mouseClick(run.control<QPushButton>("BitBtnNewAlbum"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(tours.message(),
                                  QStringLiteral("Write the name of the group to create"), 1000);

        auto* name = run.control<QComboBox>("ComboBoxAlbums");
        run.prompter.shown.clear();
        tours.press("BitBtnForward");
        QTest::keyClicks(name->lineEdit(), QStringLiteral("   "));
        tours.press("BitBtnForward");
        QCOMPARE(run.prompter.shown, (QStringList{"You must first input some text",
                                                  "You must first input some text"}));
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Friends"));
        QTest::qWait(SeveralChecks);
        QCOMPARE(tours.guide().currentStep(), 2);
        tours.press("BitBtnForward");
        QCOMPARE(tours.message(),
                 QStringLiteral("Now you can add to the new group the selected contact..."));
        QCOMPARE(run.prompter.shown.size(), 2);
    }

    // The introduction, from the "Help" page's start button: steps without conditions wait for
    // "Next"; "Previous" is offered from the second step on and leads back.
    void stepsWithoutConditionsWaitForNext()
    {
        Tours tours;
        ProgramRun& run = tours.run;
        auto* choice = run.control<QComboBox>("ComboBoxViRiDaDe");
        QCOMPARE(choice->count(), 11);
        QCOMPARE(choice->currentIndex(), 0);
        QVERIFY(!tours.window().isVisible()); // filling the choice starts nothing

        auto* start = run.control<QToolButton>("SpeedButtonViRiDaDe");
        const bool raised = start->autoRaise();
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(tours.message(), QStringLiteral("Hello, I'm Viridade!"));
        QVERIFY(!tours.previousShown());
        QCOMPARE(start->autoRaise(), !raised); // it blinks at once
        QTest::qWait(SeveralChecks);
        QCOMPARE(tours.guide().currentStep(), 0);

        tours.press("BitBtnForward");
        QCOMPARE(tours.message(), QStringLiteral("It is short for Doza Viz Iv Ovadavi"));
        QCOMPARE(start->autoRaise(), raised); // the former step's control has its look back
        QVERIFY(tours.previousShown());
        QTest::qWait(SeveralChecks);
        QCOMPARE(tours.guide().currentStep(), 1);
        tours.press("BitBtnPrevious");
        QCOMPARE(tours.message(), QStringLiteral("Hello, I'm Viridade!"));
        QVERIFY(!tours.previousShown());
        QVERIFY(run.prompter.shown.isEmpty());
    }

    // "Change colors" sends the user into the colours tour; its last step reads "Return" and
    // brings them back to the step that sent them, whose "Previous" works as before.
    void actionButtonSendsIntoAnotherTourAndBack()
    {
        Tours tours;
        ProgramRun& run = tours.run;
        auto* mainPages = run.control<QTabWidget>("PageControl1");
        chooseTab(mainPages, "TabSheetImport");
        QTest::mouseClick(run.control<QToolButton>("SpeedButtonViRiDaDe"), Qt::LeftButton);
        for (int step = 0; step < 3; ++step)
            tours.press("BitBtnForward");
        QCOMPARE(tours.forwardCaption(), QStringLiteral("Finish"));
        QVERIFY(tours.actionShown());
        QCOMPARE(tours.button("BitBtnBotaoAccao")->text(), QStringLiteral("   Change colors"));

        tours.press("BitBtnBotaoAccao");
        QCOMPARE(tours.message(), QStringLiteral("Choose the setup main tab"));
        QVERIFY(!tours.previousShown());
        QCOMPARE(tours.guide().returnStack(), QStringList{"0 3"});
        chooseTab(mainPages, "TabSheetSetupPrincipal");
        // The Setup sub-page is the one shown already: straight to the last step.
        QTRY_COMPARE_WITH_TIMEOUT(tours.message(),
                                  QStringLiteral("You can now choose the color you like best"), 1000);
        QCOMPARE(tours.forwardCaption(), QStringLiteral("Return"));

        tours.press("BitBtnForward");
        QVERIFY(tours.window().isVisible());
        QCOMPARE(tours.message(),
                 QStringLiteral("For Instance, I can show you how to change the program colors!"));
        QVERIFY(tours.guide().returnStack().isEmpty());
        QCOMPARE(tours.forwardCaption(), QStringLiteral("Finish"));
        tours.press("BitBtnPrevious");
        QCOMPARE(tours.message(),
                 QStringLiteral("I won't do things for you but I'll show you how to go around"));
    }

    // Chosen from the "Help" page's list with the keyboard: the overview switches the pages it
    // shows. "Exit" inside the search tour it calls returns to the overview; a second "Exit"
    // closes the window.
    void exitInsideACalledTourReturns()
    {
        Tours tours;
        ProgramRun& run = tours.run;
        chooseTab(run.control<QTabWidget>("PageControlTopLeft"), "TabSheetViRiDaDe");
        auto* mainPages = run.control<QTabWidget>("PageControl1");
        chooseTab(mainPages, "TabSheetContactData");
        auto* choice = run.control<QComboBox>("ComboBoxViRiDaDe");
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Down);
        QCOMPARE(tours.window().windowTitle(),
                 QStringLiteral("An overview of Veltrano Contact Manager"));
        QCOMPARE(mainPages->currentWidget()->objectName(), QStringLiteral("TabSheetImport"));
        tours.press("BitBtnForward");
        QCOMPARE(mainPages->currentWidget()->objectName(), QStringLiteral("TabSheetSearch"));

        tours.press("BitBtnBotaoAccao");
        // The search page is on show, so the search tour is past its first step already.
        QCOMPARE(tours.message(), QStringLiteral("Search by the Folders where contacts are in"));
        QCOMPARE(run.control<QTabWidget>("PageControlDirectories")->currentWidget()->objectName(),
                 QStringLiteral("TabSheetSearchFolders"));
        tours.press("BitBtn1");
        QVERIFY(tours.window().isVisible());
        QCOMPARE(tours.message(), QStringLiteral("Here you can search for the contacts you want"));
        QVERIFY(tours.previousShown());
        tours.press("BitBtn1");
        QVERIFY(!tours.window().isVisible());
    }

    // The start buttons of the pages and the Search menu's "Wizard", each to its own tour; the
    // browsing views leave their maximised layout for it.
    void startButtonsStartTheirTours()
    {
        Tours tours;
        ProgramRun& run = tours.run;
        const struct {
            const char* page;
            const char* button;
            int tour;
        } starts[] = {{"TabSheetSearch", "BitBtn4", 6},
                      {"TabSheetLinks", "BitBtn8", 7},
                      {"TabSheetVeltrano", "BitBtn6", 9}};
        for (const auto& start : starts) {
            chooseTab(run.control<QTabWidget>("PageControl1"), start.page);
            auto* button = run.control<QPushButton>(start.button);
            QVERIFY(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(tours.guide().currentTour(), start.tour);
            tours.press("BitBtn1");
        }
        run.main().toggleViewsMaximized();
        QAction* wizard = run.main().findChild<QAction*>(QStringLiteral("Wizard1"));
        QVERIFY(wizard->isEnabled());
        wizard->trigger();
        QVERIFY(!run.main().viewsMaximized());
        QCOMPARE(tours.window().windowTitle(), QStringLiteral("How to Search for contacts"));
    }

    // Every step of every tour in Portuguese: its sentence, the window's title, the buttons and
    // the warnings all come from the translation table, none left in English.
    void everyTourSpeaksPortuguese()
    {
        Tours tours(Tours::Table::Shipped);
        ProgramRun& run = tours.run;
        run.main().language().choosePortuguese();
        QStringList untranslated;
        SetTranslatorQuestion([&](const QString& original, const QString&) {
            untranslated << original;
            return std::optional<QString>();
        });
        SetTranslationCapture(true);
        const auto portuguese = [](const QString& english) {
            return Translations().portugueseFor(english).value_or(QStringLiteral("?") + english);
        };

        const QList<Tour>& table = tours.guide().tours();
        QCOMPARE(table.size(), 11);
        QWidget* help = helpWindow();
        for (int tour = 0; tour < table.size(); ++tour) {
            run.main().findChild<QAction*>(QStringLiteral("N7"))->trigger();
            auto* start = help->findChild<QPushButton*>(QStringLiteral("ButtonWizard%1").arg(tour));
            QCOMPARE(start->text(), portuguese(table[tour].title));
            QTest::mouseClick(start, Qt::LeftButton);
            for (int step = 0; step < table[tour].steps.size(); ++step) {
                tours.guide().StartTour(tour, step);
                const TourStep& shown =
                    table[tours.guide().currentTour()].steps[tours.guide().currentStep()];
                QCOMPARE(tours.window().windowTitle(), portuguese(table[tour].title));
                QVERIFY2(tours.message().startsWith(portuguese(shown.message)),
                         qPrintable(tours.message()));
                QVERIFY(QStringList({"Seguinte", "Terminar"}).contains(tours.forwardCaption()));
                if (tours.actionShown()) {
                    QCOMPARE(tours.button("BitBtnBotaoAccao")->text(),
                             QStringLiteral("   ") + portuguese(shown.actionCaption));
                    tours.press("BitBtnBotaoAccao");
                    tours.press("BitBtn1"); // back from the called tour
                }
                tours.press("BitBtnForward");
            }
        }
        // Where a step cannot point at its control, it says so, in Portuguese too: here the
        // backup button taken out, as in a program built without it.
        delete run.control("BitBtnBackupAtTopLeft");
        tours.guide().StartTour(TourNumber::InternetBackup, 3);
        QVERIFY(tours.message().endsWith(portuguese(
            QStringLiteral("(This version of the program does not have that control yet.)"))));
        tours.guide().StartTour(TourNumber::Publish, 5); // shown once logged in
        QVERIFY(tours.message().endsWith(
            portuguese(QStringLiteral("(That control is not shown at the moment.)"))));
        // A called tour's last step offers to return.
        run.control<QTabWidget>("PageControl1")->setCurrentIndex(5); // Setup, its first sub-page
        run.control<QTabWidget>("PageControlHelp")->setCurrentIndex(0);
        tours.guide().StartTour(TourNumber::Introduction, 3);
        tours.press("BitBtnBotaoAccao");
        QCOMPARE(tours.guide().currentTour(), int(TourNumber::Colors));
        QCOMPARE(tours.forwardCaption(), QStringLiteral("Voltar"));
        QCOMPARE(tours.button("BitBtnPrevious")->text(), portuguese(QStringLiteral("Previous")));
        QCOMPARE(tours.button("BitBtn1")->text(), portuguese(QStringLiteral("Exit")));

        SetTranslationCapture(false);
        SetTranslatorQuestion({});
        // The warnings of the steps that were not done, all translated.
        QVERIFY(run.prompter.shown.size() >= 4);
        for (const QString& warning : run.prompter.shown)
            QVERIFY2(Translations().englishFor(warning), qPrintable(warning));
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestTours)
#include "tst_Tours.moc"
