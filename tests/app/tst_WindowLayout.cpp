// The main window on the smallest screen it supports, 1024 × 768, in both languages: every
// page shows its captions whole, no control lies over another, and the layout stays put when
// the date search changes mode or the language is switched there and back.
#include "FormContactManager.h"
#include "LanguageChoice.h"
#include "ProgramHome.h"
#include "StartupFixture.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

namespace {

// The size initTestCase gives the main window; it then checks the window kept exactly this size,
// so no minimum size of a page pushed it larger.
const QSize SmallestScreen(1024, 768);

// True when any ancestor of the widget inherits className; the widget itself is not tested, so a
// calendar is not "inside" itself and is still checked as a whole.
bool inside(const QWidget* widget, const char* className)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (up->inherits(className))
            return true;
    return false;
}

// The '&' that marks a shortcut letter is not drawn, so it is taken out before measuring:
// "&Search" is measured as "Search" in the widget's own font.
int captionWidth(const QWidget* widget, const QString& text)
{
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    return widget->fontMetrics().horizontalAdvance(shown);
}

// The captions on screen that their control cuts, each as "where: control 'text'".
QStringList clippedCaptions(QWidget* window, const QString& where)
{
    QStringList clipped;
    // Each fault names the page path, the control, its caption and its present width, so one
    // failed run lists every cut caption at once.
    const auto report = [&](const QWidget* widget, const QString& text) {
        clipped << QStringLiteral("%1: %2 '%3' (%4 px)")
                       .arg(where, widget->objectName(), text)
                       .arg(widget->width());
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Hidden widgets are skipped, so only the pages on show count; a calendar's own buttons
        // and labels are left out, and the calendar is judged whole further down.
        if (!widget->isVisible() || inside(widget, "QCalendarWidget"))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A wrapping label can grow taller instead of cutting its text, and an empty one has
            // nothing to cut, so only single-line labels with text are measured.
            if (!label->wordWrap() && !label->text().isEmpty() &&
                label->width() < label->minimumSizeHint().width())
                report(label, label->text());
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            if (check->width() < check->sizeHint().width())
                report(check, check->text());
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            if (radio->width() < radio->sizeHint().width())
                report(radio, radio->text());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The width the style asks for the caption (and icon) with its margins; a button
            // of a width fixed by design needs its caption to fit inside its frame.
            const bool fixed = button->minimumWidth() == button->maximumWidth();
            // A fixed width is one whose minimum equals its maximum; such a button only needs its
            // caption plus 4 px for its frame, e.g. a 56 px caption needs 60 px, so a 58 px button
            // is reported.
            const int needed = fixed ? captionWidth(button, button->text()) + 4
                                     : button->sizeHint().width();
            if (!button->text().isEmpty() && button->width() < needed)
                report(button, button->text());
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            // Only the title is measured against the box; what the box holds is checked as widgets
            // of their own.
            if (box->width() < captionWidth(box, box->title()))
                report(box, box->title());
        } else if (auto* calendar = qobject_cast<QCalendarWidget*>(widget)) {
            // The calendar fails if either its width or its height is under its minimum size hint.
            if (calendar->width() < calendar->minimumSizeHint().width() ||
                calendar->height() < calendar->minimumSizeHint().height())
                report(calendar, QStringLiteral("calendar"));
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            // Each tab must lie wholly inside the bar and be at least its caption plus 8 px wide;
            // the fault is reported under the tab widget's name, the bar's parent.
            for (int i = 0; i < tabs->count(); ++i)
                if (!tabs->rect().contains(tabs->tabRect(i)) ||
                    tabs->tabRect(i).width() < captionWidth(tabs, tabs->tabText(i)) + 8)
                    report(tabs->parentWidget(), tabs->tabText(i));
        }
    }
    return clipped;
}

// The widgets one layout places, through its nested layouts.
void collectPlaced(QLayout* layout, QList<QWidget*>& placed)
{
    // Items that are neither a widget nor a layout, such as spacers, are skipped; widgets that lay
    // out their own children are handled when overlaps visits them as parents.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            placed << widget;
        else if (QLayout* inner = item->layout())
            collectPlaced(inner, placed);
    }
}

// Pairs of visible controls that one layout has placed over each other.
QStringList overlaps(QWidget* window, const QString& where)
{
    QStringList found;
    // The window is added after its descendants so its own top-level layout is checked too.
    QList<QWidget*> parents = window->findChildren<QWidget*>();
    parents << window;
    for (QWidget* parent : std::as_const(parents)) {
        // Only visible widgets with a layout are looked at, and none within a calendar, whose
        // parts are arranged by the calendar itself.
        if (!parent->isVisible() || !parent->layout() || inside(parent, "QCalendarWidget"))
            continue;
        QList<QWidget*> placed;
        collectPlaced(parent->layout(), placed);
        // Each unordered pair is tested once; all widgets of one layout share a parent, so their
        // geometries are in the same coordinates, and rectangles that only touch at an edge do not
        // intersect.
        for (int a = 0; a < placed.size(); ++a)
            for (int b = a + 1; b < placed.size(); ++b)
                if (placed[a]->isVisible() && placed[b]->isVisible() &&
                    placed[a]->geometry().intersects(placed[b]->geometry()))
                    found << QStringLiteral("%1: %2 over %3")
                                 .arg(where, placed[a]->objectName(), placed[b]->objectName());
    }
    return found;
}

// The nearest QTabWidget above the widget, or nullptr when none encloses it.
QTabWidget* enclosingPages(const QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(up))
            return pages;
    return nullptr;
}

// Posted events are sent and then processed so the layout requests and resizes that follow a page
// change are done before anything is measured.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Shows every page of `pages` in turn, and every page of the tab widgets inside each, and
// looks at the window on each page shown.
void visitPages(QTabWidget* pages, const QString& where,
                const std::function<void(const QString&)>& look)
{
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        settle();
        // The path of tab captions down to this page, e.g. "left/Setup/Colors", used to place each
        // fault.
        const QString here = where + QLatin1Char('/') + pages->tabText(i);
        QList<QTabWidget*> inner;
        // Only tab widgets whose nearest enclosing tab widget is this one are kept; deeper ones
        // are reached by the recursion into their own parent, so no page is visited twice.
        for (QTabWidget* nested : pages->widget(i)->findChildren<QTabWidget*>())
            if (enclosingPages(nested) == pages)
                inner << nested;
        // The page is looked at first with its inner tab widgets as they stand, then each inner
        // tab widget is walked through its pages.
        look(here);
        for (QTabWidget* nested : std::as_const(inner))
            visitPages(nested, here, look);
    }
}

// Where each named control of the window sits.
QMap<QString, QRect> placesOfNamedControls(QWidget& window)
{
    // Places are mapped to window coordinates, so a control moved only because its parent moved
    // still differs; unnamed widgets and Qt's own "qt_" parts are left out, and of two widgets
    // with one name the last one found is kept.
    QMap<QString, QRect> places;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->isVisible() && !widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_")))
            places.insert(widget->objectName(),
                          QRect(widget->mapTo(&window, QPoint()), widget->size()));
    return places;
}

} // namespace

// One program run serves every test, so the language and the pages chosen by one test carry into
// the next; each test therefore chooses the language and pages it needs itself.
class tst_WindowLayout : public QObject {
    Q_OBJECT

    ProgramHome m_home;
    ProgramRun m_run;

    TFormContactManager& mainWindow() { return m_run.program->mainWindow(); }

private slots:
    void initTestCase()
    {
        // QFile::copy does not overwrite, so a table left in the program home from earlier would
        // make the copy fail.
        QFile::remove(m_home.filePath(QStringLiteral("inglPort.tra")));
        QVERIFY(QFile::copy(QStringLiteral(SHIPPED_TRANSLATION_TABLE),
                            m_home.filePath(QStringLiteral("inglPort.tra"))));
        // The program starts with the shipped table already in place, so choosing Portuguese later
        // finds its translations.
        QVERIFY(m_run.startUp());
        m_run.program->splash().close();
        TFormContactManager& main = mainWindow();
        main.setGeometry(QRect(QPoint(), SmallestScreen));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(main.size(), SmallestScreen);
    }

    // Rows run in the order added; each row switches the language on the window the earlier row
    // left.
    void everyPageFitsTheSmallestScreen_data()
    {
        QTest::addColumn<bool>("portuguese");
        // Portuguese first: switched to before any page but the first has been shown.
        QTest::newRow("Portuguese") << true;
        QTest::newRow("English") << false;
    }
    void everyPageFitsTheSmallestScreen()
    {
        QFETCH(bool, portuguese);
        TFormContactManager& main = mainWindow();
        if (portuguese)
            main.language().choosePortuguese();
        else
            main.language().chooseEnglish();
        settle();
        QStringList faults;
        auto* leftPages = m_run.find<QTabWidget>(main, "PageControl1");
        // The border of the left pages is taken once, before any page is opened, and compared on
        // every page visited.
        const QRect leftPlace = leftPages->geometry();
        const auto look = [&](const QString& where) {
            faults << clippedCaptions(&main, where) << overlaps(&main, where);
            // Opening a page does not move the border between the pages and the views.
            if (leftPages->geometry() != leftPlace)
                faults << where + QStringLiteral(": the pages moved");
        };
        visitPages(m_run.find<QTabWidget>(main, "PageControl1"), QStringLiteral("left"), look);
        visitPages(m_run.find<QTabWidget>(main, "PageControlTopLeft"), QStringLiteral("right"),
                   look);
        // The date search's widest mode: both calendars side by side.
        m_run.find<QTabWidget>(main, "PageControl1")->setCurrentIndex(1);
        m_run.find<QTabWidget>(main, "PageControlDirectories")->setCurrentIndex(2);
        m_run.find<QGroupBox>(main, "RadioGroupSearchDates")
            ->findChildren<QRadioButton*>()
            .last()
            ->click();
        settle();
        look(QStringLiteral("between dates"));
        // A fault on a control seen on many pages would otherwise be listed once per page.
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void layoutStaysPutWhenTheDateModeChanges()
    {
        TFormContactManager& main = mainWindow();
        main.language().chooseEnglish();
        m_run.find<QTabWidget>(main, "PageControl1")->setCurrentIndex(1);
        m_run.find<QTabWidget>(main, "PageControlDirectories")->setCurrentIndex(2);
        const QList<QRadioButton*> modes =
            m_run.find<QGroupBox>(main, "RadioGroupSearchDates")->findChildren<QRadioButton*>();
        // The first mode is clicked so the comparison starts from a known mode whatever an earlier
        // test left.
        modes.first()->click();
        settle();
        const QMap<QString, QRect> before = placesOfNamedControls(main);
        modes.last()->click();
        settle();
        // The second calendar is taken out of the map so it is not compared with the controls'
        // earlier places.
        QMap<QString, QRect> between = placesOfNamedControls(main);
        // The second calendar takes the place of the active contact's date.
        QCOMPARE(between.take(QStringLiteral("MonthCalendarSearchSecond")).topLeft(),
                 before.value(QStringLiteral("Button38")).topLeft());
        // Only controls visible in both modes are compared; the calendar and the date it replaces
        // are each visible in just one.
        for (auto place = between.cbegin(); place != between.cend(); ++place)
            if (before.contains(place.key()))
                QVERIFY2(before.value(place.key()) == place.value(), qPrintable(place.key()));
    }

    void layoutReturnsAfterALanguageSwitchAndBack()
    {
        TFormContactManager& main = mainWindow();
        main.language().chooseEnglish();
        m_run.find<QTabWidget>(main, "PageControl1")->setCurrentIndex(2);
        settle();
        const QMap<QString, QRect> english = placesOfNamedControls(main);
        main.language().choosePortuguese();
        settle();
        main.language().chooseEnglish();
        settle();
        // The whole maps are compared, so a control shown, hidden or renamed by the switch fails
        // as well as one that moved.
        QCOMPARE(placesOfNamedControls(main), english);
    }
};

QTEST_MAIN(tst_WindowLayout)
#include "tst_WindowLayout.moc"
