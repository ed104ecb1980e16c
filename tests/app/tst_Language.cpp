/*
 * Tests switching the program's interface between English and Portuguese, and the table behind it.
 * Most tests build a temporary program home, copy the shipped translation table into it, and start
 * the program through ProgramRun. They then change the language by radio button, flag, menu item
 * or splash button, and check captions, menus, Qt's standard texts, dates and the saved setting.
 * Two helpers feed whole-program checks: visibleTexts gathers what each window shows, and
 * literalsToTranslate scans the source tree for texts passed to the translating calls. The last
 * test sets an environment variable so the program asks for missing translations in a modal
 * window, and a zero-interval timer answers it.
 */
#include "FormContactManager.h"
#include "LanguageChoice.h"
#include "ContactStore.h"
#include "ProgramDirectory.h"
#include "ProgramHome.h"
#include "QtLanguage.h"
#include "SplashScreenContacts.h"
#include "StartupFixture.h"
#include "TranslateText.h"
#include "TranslationTable.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTableView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The table shipped beside the executable, in the test's program directory.
void installShippedTable(const ProgramHome& home)
{
    // The old copy is removed first because QFile::copy fails when the destination already exists.
    // A failed QVERIFY here returns only from this helper, but Qt still records the failure for
    // the running test.
    QFile::remove(home.filePath(QStringLiteral("inglPort.tra")));
    QVERIFY(QFile::copy(QStringLiteral(SHIPPED_TRANSLATION_TABLE),
                        home.filePath(QStringLiteral("inglPort.tra"))));
}

// Starts the program past its splash, with the main window shown.
void startAndShow(ProgramRun& run)
{
    // As in installShippedTable, a failed start returns only from this helper, and the caller
    // carries on.
    QVERIFY(run.startUp());
    run.program->splash().close();
    run.program->showMainWindow();
}

// Captions are returned in tab order, so comparing these lists also checks the order of the pages.
QStringList tabTexts(QTabWidget* pages)
{
    QStringList texts;
    for (int i = 0; i < pages->count(); ++i)
        texts << pages->tabText(i);
    return texts;
}

// Searches every descendant by object name, so an item inside a submenu is found too. Returns null
// when no item has that name, and the callers use the result unchecked.
QAction* menuItem(QWidget& main, const char* name)
{
    return main.findChild<QAction*>(QString::fromLatin1(name));
}

// Walks up the parent chain. It is true for the calendar itself and for any widget nested inside
// it, such as its navigation buttons and month menu.
bool insideCalendar(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QCalendarWidget*>(widget))
            return true;
    }
    return false;
}

// Every text a user can read in a window, each after the name of the control showing it:
// captions, items, hints and titles. Calendars speak their locale's language.
QStringList visibleTexts(QWidget* window)
{
    // The window's own title comes first, tagged with the window's object name like every other
    // entry.
    QStringList texts{window->objectName() + QStringLiteral(": ") + window->windowTitle()};
    // findChildren is recursive, so nested widgets and child windows parented here are visited
    // too.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (insideCalendar(widget))
            continue;
        // The tooltip is collected for every widget, even when it is empty, so each widget yields
        // at least one entry.
        QStringList shown{widget->toolTip()};
        if (widget->isWindow())
            shown << widget->windowTitle();
        // Only the first matching type adds its caption. QAbstractButton covers push, radio, check
        // and tool buttons alike.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown << button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            shown << label->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            shown << group->title();
        else if (auto* pages = qobject_cast<QTabWidget*>(widget))
            shown << tabTexts(pages);
        else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable()) {
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
        }
        // Menus and menu bars show the texts of their actions rather than of child widgets, so
        // these are read separately.
        if (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget)) {
            for (QAction* action : widget->actions())
                shown << action->text();
        }
        // A widget without an object name is tagged by its class, giving for example "QLabel:
        // Name".
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
        for (const QString& text : std::as_const(shown))
            texts << name + QStringLiteral(": ") + text;
    }
    return texts;
}

// The texts of the sources handed to TranslateText, or to the translating function a
// subsystem is given ("tr"), as literals. A text built with a value at run time is left out:
// its pieces have no entry of their own.
QStringList literalsToTranslate()
{
    // Requires a word boundary before the name, so "str(" or "attr(" do not count as a call to tr.
    static const QRegularExpression call(QStringLiteral("\\b(?:TranslateText|tr)\\("));
    // Matches a double-quoted literal in which a backslash escapes the next character, so \" does
    // not end it. Group 1 holds the content without the quotes.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    // Matches adjacent literals split across lines, which C++ joins into one. Removing this match
    // turns "Save "⏎  "all" into "Save all".
    static const QRegularExpression joined(QStringLiteral("\"\\s*\n\\s*\""));
    // Used after every literal is emptied to "". It finds a plus after a word character or ")" or
    // before a word character, as in "" + QString::number(n).
    static const QRegularExpression builtWithValue(QStringLiteral("[\\w)]\\s*\\+|\\+\\s*\\w"));
    QStringList texts;
    // Only the src and app folders under SOURCE_ROOT are scanned, recursively, for .cpp and .h
    // files.
    for (const char* folder : {"src", "app"}) {
        QDirIterator files(QStringLiteral(SOURCE_ROOT "/") + QLatin1String(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // An unreadable file stops the whole test executable through qFatal instead of being
            // skipped.
            if (!file.open(QIODevice::ReadOnly))
                qFatal("Cannot read %s", qPrintable(file.fileName()));
            const QString source = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& found : call.globalMatch(source)) {
                // The arguments run to the matching parenthesis; those inside texts do not count.
                qsizetype end = found.capturedEnd();
                // Depth starts at 1 just past the opening parenthesis. On a quote, the literal
                // regex jumps to that string's closing quote (capturedEnd minus one, since ++end
                // follows), so parentheses inside texts never change depth.
                for (int depth = 1; depth > 0 && end < source.size(); ++end) {
                    if (source[end] == u'"')
                        end = literal.match(source, end).capturedEnd() - 1;
                    else if (source[end] == u'(')
                        ++depth;
                    else if (source[end] == u')')
                        --depth;
                }
                // When depth reaches 0, end has already stepped past the closing parenthesis,
                // hence the -1. For tr("Hi") with the quote at p, the loop stops at p+5 and mid
                // takes the 4 characters "Hi" with quotes.
                QString arguments = source.mid(found.capturedEnd(), end - found.capturedEnd() - 1);
                arguments.replace(joined, QString());
                QString withoutTexts = arguments;
                // Literals are emptied before looking for "+", so a plus inside a text, as in
                // "C++", is not taken for concatenation.
                withoutTexts.replace(literal, QStringLiteral("\"\""));
                if (withoutTexts.contains(builtWithValue))
                    continue;
                // Every literal among the arguments is collected. Only \" is unescaped, so other
                // escapes such as \n stay as written in the source.
                for (const QRegularExpressionMatch& text : literal.globalMatch(arguments))
                    texts << text.captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\""));
            }
        }
    }
    return texts;
}

// Returns the first top-level widget with that object name, or null when none has it.
QWidget* topLevelNamed(const char* name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name))
            return window;
    }
    return nullptr;
}

// The message box the program shows for a question, as the user sees it.
QStringList questionButtons()
{
    // A fresh box takes its standard button texts from Qt's translations installed at that moment.
    // The result therefore follows whichever Qt language the program has loaded.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Veltrano Contact Manager"),
                    QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QStringList texts;
    for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No,
                                                QMessageBox::Cancel})
        texts << box.button(button)->text();
    return texts;
}

} // namespace

// QtTest runs each private slot as one test, and runs a slot that has a matching _data slot once
// per data row.
class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    void switchesBackAndForth_data();
    void switchesBackAndForth();
    void savedLanguageAndSplashSwitch();
    void everyWindowSpeaksPortuguese();
    void everyTextOfTheSourcesHasItsPortuguese();
    void qtTextsDatesAndTitlesFollowTheLanguage();
    void englishInterfaceSpeaksEnglishInTheUsersCountry_data();
    void englishInterfaceSpeaksEnglishInTheUsersCountry();
    void translatorFillsTheTableDuringTheRun();
};

void TestLanguage::switchesBackAndForth_data()
{
    // Each row names one of the three ways the choose lambda changes language.
    QTest::addColumn<QString>("trigger");
    QTest::newRow("radio buttons") << "radio";
    QTest::newRow("flags") << "flag";
    QTest::newRow("menu") << "menu";
}

void TestLanguage::switchesBackAndForth()
{
    QFETCH(QString, trigger);
    ProgramHome home;
    installShippedTable(home);
    ProgramRun run;
    startAndShow(run);
    TFormContactManager& main = run.program->mainWindow();
    auto* english = run.find<QRadioButton>(main, "RadioButtonEnglish");
    auto* portuguese = run.find<QRadioButton>(main, "RadioButtonPortuguese");
    QVERIFY(english->isChecked());
    auto* pages = run.find<QTabWidget>(main, "PageControl1");
    auto* exit = run.find<QPushButton>(main, "BitBtnExit");
    QWidget* progress = nullptr;
    // The progress window is a separate top-level window, so it is found among the application's
    // windows rather than under the main window.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("formProgression"))
            progress = window;
    }
    QVERIFY(progress);
    // A caption the table does not know stays as it is both ways.
    auto* unknown = new QLabel(QStringLiteral("Caption without translation"), pages->widget(0));
    const QStringList englishTabs = tabTexts(pages);
    QCOMPARE(englishTabs.first(), QStringLiteral("Import"));

    const auto choose = [&](bool toPortuguese) {
        if (trigger == QLatin1String("radio")) {
            QTest::mouseClick(toPortuguese ? portuguese : english, Qt::LeftButton);
        } else if (trigger == QLatin1String("flag")) {
            // The flags sit on the Setup sub-page.
            pages->setCurrentWidget(run.find<QWidget>(main, "TabSheetSetupPrincipal"));
            auto* flag = run.find<QLabel>(main, toPortuguese ? "ImagePortuguese" : "ImageEnglish");
            QTest::mouseClick(flag, Qt::LeftButton);
        } else {
            // The menu item is triggered directly rather than clicked through an opened menu.
            menuItem(main, toPortuguese ? "Portugues1" : "English1")->trigger();
        }
    };

    choose(true);
    QVERIFY(portuguese->isChecked());
    QVERIFY(!english->isChecked());
    QVERIFY(!InterfaceIsEnglish());
    QCOMPARE(CurrentLanguageName(), QStringLiteral("Portuguese"));
    QCOMPARE(tabTexts(pages), (QStringList{"Importar", "Pesquisa", "Contacto", "Ligações",
                                           "Internet", "Configuração"}));
    QCOMPARE(exit->text(), QStringLiteral("S A I R"));
    QCOMPARE(menuItem(main, "File1")->text(), QStringLiteral("&Ficheiro"));
    QCOMPARE(menuItem(main, "Exit1")->text(), QStringLiteral("Sai&r"));
    QVERIFY(menuItem(main, "Portugues1")->isChecked());
    QCOMPARE(progress->windowTitle(), QStringLiteral("Aguarde, por favor..."));
    QCOMPARE(unknown->text(), QStringLiteral("Caption without translation"));
    // The radio buttons keep their captions in Portuguese as well.
    QCOMPARE(english->text(), QStringLiteral("English")); // radio buttons are not walked
    // Texts set by code from now on arrive in Portuguese.
    main.toggleViewsMaximized();
    QCOMPARE(run.find<QPushButton>(main, "ButtonMaxMin")->text(), QStringLiteral("Méd"));
    main.toggleViewsMaximized();

    choose(false);
    QVERIFY(english->isChecked());
    QVERIFY(InterfaceIsEnglish());
    QCOMPARE(CurrentLanguageName(), QStringLiteral("English"));
    // Switching back restores every tab caption exactly as it was captured before the first
    // switch.
    QCOMPARE(tabTexts(pages), englishTabs);
    QCOMPARE(exit->text(), QStringLiteral("E X I T"));
    QCOMPARE(menuItem(main, "File1")->text(), QStringLiteral("&File"));
    QVERIFY(menuItem(main, "English1")->isChecked());
    QCOMPARE(progress->windowTitle(), QStringLiteral("Please, wait..."));
    QCOMPARE(unknown->text(), QStringLiteral("Caption without translation"));
}

void TestLanguage::savedLanguageAndSplashSwitch()
{
    ProgramHome home;
    installShippedTable(home);
    {
        // The settings file is written before the program starts, so the saved language applies
        // from startup. The inner scope ends this run before the file is removed and the second
        // run begins.
        VeltranoSettings saved;
        saved.languageName = QStringLiteral("Portuguese");
        QVERIFY(writeSettingsFile(home.filePath(QStringLiteral("VeltranoContact.ini")), saved));
        ProgramRun run;
        QVERIFY(run.startUp());
        TFormContactManager& main = run.program->mainWindow();
        QVERIFY(run.find<QRadioButton>(main, "RadioButtonPortuguese")->isChecked());
        QCOMPARE(run.find<QTabWidget>(main, "PageControl1")->tabText(0),
                 QStringLiteral("Importar"));
        QCOMPARE(run.program->helpWindow().windowTitle(),
                 QStringLiteral("Ajuda do Contact Manager"));
    }
    QFile::remove(home.filePath(QStringLiteral("VeltranoContact.ini")));
    // With no settings file, the program starts in English. Clicking the splash's Portuguese
    // button then switches the main window that is already built.
    ProgramRun run; // a first run: the splash offers the languages
    QVERIFY(run.startUp());
    TFormContactManager& main = run.program->mainWindow();
    QCOMPARE(run.find<QTabWidget>(main, "PageControl1")->tabText(0), QStringLiteral("Import"));
    QTest::mouseClick(run.find<QPushButton>(run.program->splash(), "BitBtnPortuguese"),
                      Qt::LeftButton);
    QVERIFY(run.find<QRadioButton>(main, "RadioButtonPortuguese")->isChecked());
    QCOMPARE(run.find<QTabWidget>(main, "PageControl1")->tabText(0), QStringLiteral("Importar"));
}

// Names of things stay as they are in every language.
void TestLanguage::everyWindowSpeaksPortuguese()
{
    // These keys may appear unchanged in Portuguese windows without counting as untranslated.
    const QStringList names = {QStringLiteral("Veltrano Contact Manager"),
                               QStringLiteral("English"),
                               QStringLiteral("Português"),
                               QStringLiteral("SyncML"),
                               QStringLiteral("M"),
                               QStringLiteral("F")};
    ProgramHome home;
    installShippedTable(home);
    ProgramRun run;
    startAndShow(run);
    TFormContactManager& main = run.program->mainWindow();
    run.find<QRadioButton>(main, "RadioButtonPortuguese")->click();
    QCOMPARE(CurrentLanguageName(), QStringLiteral("Portuguese"));

    QStringList stayedEnglish;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Windows without an object name are skipped. Menus are skipped as windows because
        // visibleTexts already reads their items through the menu bar.
        if (window->objectName().isEmpty() || qobject_cast<QMenu*>(window))
            continue; // the menus are read through their bar
        for (const QString& shown : visibleTexts(window)) {
            // A caption built of pieces, such as the status caption after the program's name.
            const QStringList pieces =
                shown.section(QStringLiteral(": "), 1).split(QStringLiteral(" - "));
            for (const QString& piece : pieces) {
                const QString key = TranslationTable::keyOf(piece);
                // A piece is reported only when its key has a word character, is not a listed
                // name, and the table knows no English for it, meaning it is not a known
                // Portuguese text.
                if (HasWordCharacter(key) && !names.contains(key) &&
                    !Translations().englishFor(key))
                    stayedEnglish << window->objectName() + QStringLiteral(" > ") + shown;
            }
        }
    }
    // A text made of several failing pieces is added once per piece, so duplicates are dropped
    // before reporting.
    stayedEnglish.removeDuplicates();
    QVERIFY2(stayedEnglish.isEmpty(), qPrintable(stayedEnglish.join(QLatin1Char('\n'))));
}

void TestLanguage::everyTextOfTheSourcesHasItsPortuguese()
{
    // The table is loaded straight from the shipped file, independent of any program home or run.
    TranslationTable shipped;
    shipped.load(QStringLiteral(SHIPPED_TRANSLATION_TABLE));
    const QStringList texts = literalsToTranslate();
    // The scan reaches the Contact page, the import window and the picture import summary.
    for (const char* known : {"Photo", "Excel Field", " contact(s) in "})
        QVERIFY2(texts.contains(QString::fromUtf8(known)), known);
    QStringList missing;
    for (const QString& text : texts) {
        // Texts whose key has no word character, such as pure punctuation, need no entry in the
        // table.
        const QString key = TranslationTable::keyOf(text);
        if (HasWordCharacter(key) && !shipped.portugueseFor(key))
            missing << key;
    }
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

// Qt's own buttons, the calendar, the views' titles and dates speak the interface language,
// there and back again.
void TestLanguage::qtTextsDatesAndTitlesFollowTheLanguage()
{
    ProgramHome home;
    installShippedTable(home);
    {
        // The contact is saved before the program starts, so the list view has one row with a
        // known date.
        const QString directory = ProgramDirectory::dataDirectory();
        QDir().mkpath(directory);
        ContactTables tables(directory);
        tables.openContactTables();
        const qint64 ann = saveContact(
            tables.ClientDataSetPhotos,
            NewContact("Ann Dated").with(&Contact::date, QDate(2024, 3, 15)));
        saveMembership(tables.ClientDataSetNamesGroups, ann, QString());
        tables.closeAll();
    }
    ProgramRun run;
    startAndShow(run);
    TFormContactManager& main = run.program->mainWindow();
    auto* list = run.find<QTableView>(main, "DBGridListaFotos");
    auto* dateEdit = run.find<QDateEdit>(main, "DateTimePickerDate");
    const auto titles = [list] {
        QStringList shown;
        // Columns 0, 1 and 7 hold the name, home phone and date titles, as the expected lists
        // show.
        for (int column : {0, 1, 7})
            shown << list->model()->headerData(column, Qt::Horizontal).toString();
        return shown;
    };
    const auto listDate = [list] { return list->model()->index(0, 7).data().toString(); };
    // Captured in English so they can be compared with the values seen after switching back.
    const QStringList englishButtons = questionButtons();
    const QString englishDate = listDate();
    QCOMPARE(englishButtons, (QStringList{"&Yes", "&No", "Cancel"}));
    QCOMPARE(titles(), (QStringList{"Name", "Phone (home)", "Date"}));
    // The English interface writes dates as English is written in the user's country.
    const QLocale english = QtLanguage::englishLocaleFor(QLocale::system());
    QCOMPARE(englishDate, english.toString(QDate(2024, 3, 15), QLocale::ShortFormat));

    run.find<QRadioButton>(main, "RadioButtonPortuguese")->click();
    QCOMPARE(questionButtons(), (QStringList{"&Sim", "&Não", "Cancelar"}));
    QCOMPARE(titles(), (QStringList{"Nome", "Telefone (casa)", "Data"}));
    QCOMPARE(list->horizontalHeader()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Nome"));
    // After the switch, each column must be at least as wide as its header's size hint, so the
    // longer Portuguese titles are not elided.
    for (int column = 0; column < list->model()->columnCount(); ++column) // no title cut short
        QVERIFY2(list->columnWidth(column) >= list->horizontalHeader()->sectionSizeHint(column),
                 qPrintable(list->model()->headerData(column, Qt::Horizontal).toString()));
    // Portuguese short dates put the day first, giving 15/03/24 for 15 March 2024.
    QCOMPARE(listDate(), QStringLiteral("15/03/24"));
    QCOMPARE(dateEdit->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(dateEdit->calendarWidget()->locale().monthName(3), QStringLiteral("março"));
    QCOMPARE(dateEdit->calendarWidget()->locale().dayName(1), QStringLiteral("segunda-feira"));
    // The import window is its own top-level window, and its column header follows the language
    // too.
    QWidget* importWindow = topLevelNamed("FormImportExportFromExcel");
    QVERIFY(importWindow);
    QCOMPARE(run.find<QTreeWidget>(*importWindow, "ListViewFields")->headerItem()->text(1),
             QStringLiteral("Campo do Contact Manager"));

    run.find<QRadioButton>(main, "RadioButtonEnglish")->click();
    QCOMPARE(questionButtons(), englishButtons);
    QCOMPARE(titles(), (QStringList{"Name", "Phone (home)", "Date"}));
    QCOMPARE(listDate(), englishDate);
    QCOMPARE(dateEdit->calendarWidget()->locale().monthName(3), QStringLiteral("March"));
}

void TestLanguage::englishInterfaceSpeaksEnglishInTheUsersCountry_data()
{
    // Each row gives the user's own locale, the expected name of the English locale derived from
    // it, and the short date it writes. For example, German yields en_DE with the day first, and
    // the C locale stays C.
    QTest::addColumn<QLocale>("own");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("date");
    QTest::newRow("American") << QLocale(QLocale::English, QLocale::UnitedStates) << "en_US"
                              << "3/15/24";
    QTest::newRow("no locale") << QLocale::c() << "C" << "15 Mar 2024";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "en_DE"
                            << "15/03/2024";
    QTest::newRow("Portuguese") << QLocale(QLocale::Portuguese, QLocale::Portugal) << "en_GB"
                                << "15/03/2024";
}

// An English interface on a system of another language: English month and day names in the
// calendars, dates in the order the user's country writes them.
void TestLanguage::englishInterfaceSpeaksEnglishInTheUsersCountry()
{
    QFETCH(QLocale, own);
    QFETCH(QString, shown);
    QFETCH(QString, date);
    const QLocale english = QtLanguage::englishLocaleFor(own);
    QCOMPARE(english.name(), shown);
    QCOMPARE(english.monthName(3), QStringLiteral("March"));
    QCOMPARE(english.toString(QDate(2024, 3, 15), QLocale::ShortFormat), date);
}

void TestLanguage::translatorFillsTheTableDuringTheRun()
{
    ProgramHome home;
    // The table starts with one pair: a line with the English text, then a line with its
    // Portuguese, separated by CRLF.
    const QString table = home.filePath(QStringLiteral("inglPort.tra"));
    writeFile(table, "Import\r\nImportar\r\n");
    // Turns on capture mode, in which the program asks in a modal window for each text the table
    // lacks.
    qputenv("VELTRANO_TRANSLATION_CAPTURE", "1");
    QStringList asked;
    {
        ProgramRun run;
        startAndShow(run);
        TFormContactManager& main = run.program->mainWindow();
        // Answers every question of the TRANSLATION window by the original plus " (pt)",
        // until the window has asked for "Search"; then no more translations.
        QTimer answering;
        // A zero-interval timer fires whenever events are processed, including inside the modal
        // window's own event loop. That lets it answer the window while click() below is blocked.
        answering.setInterval(0);
        connect(&answering, &QTimer::timeout, &main, [&] {
            QWidget* window = QApplication::activeModalWidget();
            // Ticks with no modal window, or with a different one, do nothing.
            if (!window || window->objectName() != QLatin1String("FormTranslate"))
                return;
            const QString original = window->findChild<QLabel*>("LabelOriginal")->text();
            asked << original;
            if (original == QLatin1String("Search")) {
                // After "Search" no more texts are asked. TranslationCapture must then report
                // capture as off.
                window->findChild<QPushButton*>("ButtonNoMore")->click();
                return;
            }
            window->findChild<QLineEdit*>("EditTranslation")->setText(original + " (pt)");
            window->findChild<QPushButton*>("ButtonAccept")->click();
        });
        answering.start();
        // The click returns only after the program has finished asking, with every question
        // answered by the timer.
        run.find<QRadioButton>(main, "RadioButtonPortuguese")->click();
        answering.stop();
        QVERIFY(!asked.contains(QStringLiteral("Import"))); // known: not asked
        QCOMPARE(asked.count(QStringLiteral("Search")), 1);
        QVERIFY(asked.size() > 1);
        QVERIFY(!TranslationCapture());
        // The file is still unchanged while the run is alive. The answers reach it when the run
        // ends at the close of this scope.
        QCOMPARE(readFile(table), QByteArray("Import\r\nImportar\r\n")); // written at the end
    }
    // Unset before loading the table, so nothing else in this process starts in capture mode.
    qunsetenv("VELTRANO_TRANSLATION_CAPTURE");
    TranslationTable written;
    written.load(table);
    QCOMPARE(written.portugueseFor(QStringLiteral("Import")).value_or(QString()),
             QStringLiteral("Importar"));
    // Each answered text must be stored with " (pt)" appended, while "Search", which was refused,
    // must have no entry.
    for (const QString& original : std::as_const(asked)) {
        if (original != QLatin1String("Search"))
            QCOMPARE(written.portugueseFor(original).value_or(QString()), original + " (pt)");
    }
    QVERIFY(!written.portugueseFor(QStringLiteral("Search")));
}

QTEST_MAIN(TestLanguage)
#include "tst_Language.moc"
