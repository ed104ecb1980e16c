// Each kind of control blinks in its own way, and two blinks give it back exactly its look,
// the colours it inherits from its window included.
#include "Blinker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What blinking may change, read back from the control.
struct Look {
    // Caption stays empty for controls that are not buttons, and the caption is the only thing a
    // blink empties on a push button.
    QString caption;
    bool flat = false;
    QColor tabColor;
    QPalette palette;
    bool autoFill = false;
    bool ownPalette = false;

    // Compares all six fields; the tests write a difference as the negation of this, since no
    // inequality operator is defined.
    bool operator==(const Look& other) const
    {
        return caption == other.caption && flat == other.flat && tabColor == other.tabColor &&
               palette == other.palette && autoFill == other.autoFill &&
               ownPalette == other.ownPalette;
    }
};

// Fields that do not apply to the control keep their defaults: for example, tabColor stays an
// invalid QColor unless the control is one of pages' tabs.
Look lookOf(QWidget* control, QTabWidget* pages)
{
    Look look;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        look.caption = button->text();
    if (auto* speed = qobject_cast<QToolButton*>(control))
        look.flat = speed->autoRaise();
    // indexOf answers -1 for a widget that is not a page, so only the "page" kind reads a tab text
    // colour.
    if (const int tab = pages->indexOf(control); tab >= 0)
        look.tabColor = pages->tabBar()->tabTextColor(tab);
    look.palette = control->palette();
    look.autoFill = control->autoFillBackground();
    // WA_SetPalette is set once a palette is assigned explicitly, so a restore that only assigned
    // the old palette back would still differ here.
    look.ownPalette = control->testAttribute(Qt::WA_SetPalette);
    return look;
}

} // namespace

class TestBlinker : public QObject {
    Q_OBJECT

private slots:
    // Each row names the control to build and which reading one blink must alter, checked after
    // the general inequality.
    void twoBlinksRestoreEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("changed"); // what one blink must change
        QTest::newRow("speed button") << "speed" << "flat";
        QTest::newRow("button") << "button" << "caption";
        QTest::newRow("page") << "page" << "tab";
        QTest::newRow("combo box") << "combo" << "colours";
        QTest::newRow("edit") << "edit" << "colours";
        QTest::newRow("group box") << "group" << "colours";
        QTest::newRow("check box") << "check" << "font";
        QTest::newRow("panel") << "panel" << "colour";
    }

    void twoBlinksRestoreEachKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, changed);
        QWidget window;
        QPalette windowColours = window.palette();
        // A non-default window colour, so colours the control inherits differ from the style's and
        // a frozen copy can be told apart later.
        windowColours.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));
        window.setPalette(windowColours);
        auto* layout = new QVBoxLayout(&window);
        auto* pages = new QTabWidget(&window);
        layout->addWidget(pages);
        pages->addTab(new QWidget, QStringLiteral("First"));
        QWidget* control = nullptr;
        if (kind == "speed")
            control = new QToolButton(&window);
        else if (kind == "button")
            control = new QPushButton(QStringLiteral("New Group"), &window);
        else if (kind == "page")
            pages->addTab(control = new QWidget, QStringLiteral("Setup"));
        else if (kind == "combo")
            control = new QComboBox(&window);
        else if (kind == "edit")
            control = new QLineEdit(&window);
        else if (kind == "group")
            control = new QGroupBox(QStringLiteral("Color"), &window);
        else if (kind == "check")
            control = new QCheckBox(QStringLiteral("Show selected group"), &window);
        else
            control = new QFrame(&window);
        // A page is reparented by addTab into the tab widget, so it is neither parentless nor the
        // window's child and stays out of the layout.
        if (!control->parentWidget() || control->parentWidget() == &window)
            layout->addWidget(control);
        window.show();

        const Look before = lookOf(control, pages);
        Blinker blinker;
        blinker.setTarget(control);
        blinker.blink();
        QVERIFY(blinker.on());
        const Look blinking = lookOf(control, pages);
        // Any difference at all first; the row's own check follows.
        QVERIFY(!(blinking == before));
        if (changed == "caption")
            QCOMPARE(blinking.caption, QString());
        else if (changed == "flat")
            QVERIFY(blinking.flat != before.flat);
        else if (changed == "tab")
            QVERIFY(blinking.tabColor.isValid());
        // True when the blinking palette differs from the original in that role.
        const auto contrastOf = [&](QPalette::ColorRole role) {
            return blinking.palette.color(role) != before.palette.color(role);
        };
        // "colours" must change backgrounds and texts; "font" only texts with the Window colour
        // kept; "colour" only backgrounds with Text kept.
        if (changed == "colours" || changed == "colour")
            QVERIFY(contrastOf(QPalette::Window) && contrastOf(QPalette::Base));
        if (changed == "colours" || changed == "font")
            QVERIFY(contrastOf(QPalette::WindowText) && contrastOf(QPalette::Text));
        if (changed == "font")
            QVERIFY(!contrastOf(QPalette::Window));
        if (changed == "colour")
            QVERIFY(!contrastOf(QPalette::Text));

        // The second blink turns the effect off again.
        blinker.blink();
        QVERIFY(!blinker.on());
        // Equality here includes ownPalette and autoFill, so the control must lose its explicit
        // palette, not merely get the old colours.
        QVERIFY(lookOf(control, pages) == before);
        // Restored rather than frozen: the control follows its window's colour again.
        windowColours.setColor(QPalette::Window, Qt::yellow);
        window.setPalette(windowColours);
        if (kind != "page")
            QCOMPARE(control->palette().color(QPalette::Window), QColor(Qt::yellow));
    }

    // Pointing elsewhere, or at nothing, gives the blinking control back its look first.
    void changingTargetRestoresTheFormerOne()
    {
        QWidget window;
        auto* first = new QPushButton(QStringLiteral("Selected"), &window);
        auto* second = new QPushButton(QStringLiteral("Until cursor"), &window);
        Blinker blinker;
        blinker.setTarget(first);
        // A blinking push button shows an empty caption.
        blinker.blink();
        QCOMPARE(first->text(), QString());
        // Retargeting restores the first button before anything happens to the second.
        blinker.setTarget(second);
        QCOMPARE(first->text(), QStringLiteral("Selected"));
        blinker.blink();
        // The second button was blinking, so clearing the target gives its caption back.
        blinker.setTarget(nullptr);
        QCOMPARE(second->text(), QStringLiteral("Until cursor"));
        // With no target, blink leaves on() false.
        blinker.blink(); // nothing to blink
        QVERIFY(!blinker.on());
    }

    // A control that goes away while it blinks is simply forgotten.
    void deletedTargetIsForgotten()
    {
        Blinker blinker;
        // No parent, so the test owns and deletes the button itself.
        auto* button = new QPushButton(QStringLiteral("Selected"));
        blinker.setTarget(button);
        blinker.blink();
        delete button;
        // Neither restore nor blink may reach the deleted button; the blinker must have dropped
        // it.
        blinker.restore();
        blinker.blink();
        QVERIFY(!blinker.on());
    }
};

// Creates the application object that the widgets need and runs every private slot.
QTEST_MAIN(TestBlinker)
#include "tst_Blinker.moc"
