/*
 * Drives the whole program the way a user does, for the journey tests. start builds the program
 * with the session's prompter and clock, clicks the splash away, shows the main window, attaches a
 * model tester to the views' models and waits until the window is active. Most members go through
 * m_program and so need start to have run first. Controls are found by object name in the main
 * window, and input reaches them as QTest mouse and key events, so the program's own handlers run.
 * Broken setup ends the run with qFatal, while wrong program behaviour marks the current test
 * failed with QTest::qFail.
 */
#include "UserSession.h"

#include "ContactsVeltrano.h"
#include "FormContactManager.h"
#include "ProgramDirectory.h"
#include "SplashScreenContacts.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

UserSession::UserSession() = default;

UserSession::~UserSession()
{
    // close does nothing when the program was never started or is already closed, so destroying an
    // idle session touches nothing.
    close();
}

void UserSession::start()
{
    ContactsVeltrano::ensureDataDirectory();
    m_program = std::make_unique<ContactsVeltrano>(prompter, clock);
    if (!m_program->startUp())
        qFatal("the program did not start");
    // The splash goes away through a mouse click on its ImageSplash label, the way the user
    // dismisses it.
    auto* splash = m_program->splash().findChild<QLabel*>(QStringLiteral("ImageSplash"));
    QTest::mouseClick(splash, Qt::LeftButton);
    m_program->waitForSplash();
    m_program->showMainWindow();
    // The models of the contact views are checked against the model rules all along.
    QSet<QAbstractItemModel*> models;
    // A set is used because several views can share one model. Each model then gets exactly one
    // tester, parented to the model so that it is deleted along with it.
    for (QAbstractItemView* view :
         control(QStringLiteral("PageControlGridsPhotos"))->findChildren<QAbstractItemView*>())
        models.insert(view->model());
    for (QAbstractItemModel* model : std::as_const(models))
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     model);
    window().activateWindow();
    // Key input sent later needs the main window active. If it does not become active within the
    // wait's timeout, the run ends.
    if (!QTest::qWaitForWindowActive(&window()))
        qFatal("the main window was not shown");
}

void UserSession::close()
{
    if (!m_program)
        return;
    // Closing the window first lets its close handling run before the program object is destroyed.
    // tst_ErrorJourneys relies on this to see the settings error reported at close.
    window().close();
    m_program.reset();
}

void UserSession::restart()
{
    close();
    start();
}

TFormContactManager& UserSession::window()
{
    return m_program->mainWindow();
}

QWidget* UserSession::secondaryWindow(const QString& name) const
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return window;
    // qFatal does not return, so no return statement follows the loop.
    qFatal("the program has no window %s", qPrintable(name));
}

QWidget* UserSession::findControl(const QString& name) const
{
    QWidget* control = m_program->mainWindow().findChild<QWidget*>(name);
    if (!control)
        qFatal("the main window has no control %s", qPrintable(name));
    return control;
}

void UserSession::showPage(const QString& pageName)
{
    QWidget* page = findControl(pageName);
    // The first QTabWidget up the parent chain is taken as the owner of the page. If the page is
    // not one of its tabs, indexOf gives -1 and the check after the click ends the run.
    for (QWidget* parent = page->parentWidget(); parent; parent = parent->parentWidget()) {
        auto* pages = qobject_cast<QTabWidget*>(parent);
        if (!pages)
            continue;
        const int index = pages->indexOf(page);
        QTabBar* tabs = pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        // The click is trusted only once the tab widget has actually switched to the page.
        if (pages->currentIndex() != index)
            qFatal("the tab of %s did not answer", qPrintable(pageName));
        return;
    }
    qFatal("%s is not a page", qPrintable(pageName));
}

void UserSession::click(const QString& name)
{
    QWidget* control = findControl(name);
    // A user cannot click a hidden or disabled control, so the journey stops instead of sending an
    // event that would be ignored.
    if (!control->isVisible() || !control->isEnabled())
        qFatal("%s cannot be clicked: hidden or disabled", qPrintable(name));
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

void UserSession::chooseFromFileMenu(Qt::Key submenu, Qt::Key item)
{
    // The offscreen platform leaves a closed submenu the active window; a user's screen gives
    // the main window back.
    QApplication::setActiveWindow(&window());
    QTest::keyClick(&window(), Qt::Key_F, Qt::AltModifier);
    // Each key goes to whichever popup is active at that moment. The first opens the File submenu
    // and the second triggers its item, after which no popup may remain.
    for (const Qt::Key key : {submenu, item}) {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu)
            qFatal("the File menu did not open its submenu");
        QTest::keyClick(menu, key);
    }
    if (QApplication::activePopupWidget())
        qFatal("the File menu stayed open");
}

void UserSession::typeInto(const QString& name, const QString& text)
{
    // The click puts focus in the control, as a user's click would, before the keys are sent.
    click(name);
    QTest::keyClicks(findControl(name), text);
}

void UserSession::press(const QString& name, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(findControl(name), Qt::Key(key), modifiers);
}

void UserSession::clearText(const QString& name)
{
    click(name);
    // Ctrl+A and then Delete empty the field through key events, so the program sees the same
    // edits a user makes.
    press(name, Qt::Key_A, Qt::ControlModifier);
    press(name, Qt::Key_Delete);
}

void UserSession::showView(const QString& viewPage)
{
    showPage(viewPage);
}

QAbstractItemView* UserSession::shownView() const
{
    auto* pages =
        m_program->mainWindow().findChild<QTabWidget*>(QStringLiteral("PageControlGridsPhotos"));
    // The shown view is the first item view inside the current page of PageControlGridsPhotos, and
    // that page is switched through its tab.
    return pages->currentWidget()->findChild<QAbstractItemView*>();
}

void UserSession::selectRow(int row)
{
    QAbstractItemView* view = shownView();
    const QModelIndex index = view->model()->index(row, 0);
    // Scrolling first brings the row's visualRect into the viewport, otherwise the click could
    // land outside it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

QList<int> UserSession::rowsInSight() const
{
    QAbstractItemView* view = shownView();
    QList<int> rows;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))))
            rows << row;
    return rows;
}

QPoint UserSession::panelPoint(int row)
{
    QAbstractItemView* view = shownView();
    const QModelIndex index = view->model()->index(row, 0);
    // The point is mapped into main-window coordinates because drag sends its events to the
    // window's QWindow, not to the view.
    return view->viewport()->mapTo(&window(), view->visualRect(index).center());
}

void UserSession::drag(const QPoint& from, const QPoint& to)
{
    // Press, move and release go to the top-level QWindow, so whichever widget lies under each
    // point receives them, as a drag across controls needs.
    QWindow* screen = window().windowHandle();
    QTest::mousePress(screen, Qt::LeftButton, {}, from);
    QTest::mouseMove(screen, to);
    QTest::mouseRelease(screen, Qt::LeftButton, {}, to);
}

void UserSession::dragPanel(int fromRow, int toRow)
{
    drag(panelPoint(fromRow), panelPoint(toRow));
}

void UserSession::dragPanelOnto(int fromRow, const QString& target)
{
    QWidget* control = findControl(target);
    drag(panelPoint(fromRow), control->mapTo(&window(), control->rect().center()));
}

void UserSession::importTextFile(const QString& path)
{
    showPage(QStringLiteral("TabSheetImport"));
    // The answer is queued before the click that makes the program ask for a file.
    prompter.fileAnswers = {path};
    click(QStringLiteral("BitBtnFromTextFile"));
    QWidget* importWindow = nullptr;
    // The last top-level widget with that name is kept, and it must also be visible to count as
    // opened.
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->objectName() == QLatin1String("FormImportExportFromExcel"))
            importWindow = candidate;
    if (!importWindow || !importWindow->isVisible())
        return QTest::qFail("the import window did not open", __FILE__, __LINE__);
    auto* importButton = importWindow->findChild<QWidget*>(QStringLiteral("BitBtn1"));
    QTest::mouseClick(importButton, Qt::LeftButton, {}, importButton->rect().center());
    importWindow->close();
}

void UserSession::selectContact(const QString& name)
{
    // A name not in the shown view gives -1, which fails the test instead of clicking row -1.
    const int row = shownNames().indexOf(name);
    if (row < 0)
        QTest::qFail(qPrintable(name + QStringLiteral(" is not shown")), __FILE__, __LINE__);
    else
        selectRow(row);
}

QStringList UserSession::shownNames() const
{
    const QAbstractItemModel* model = shownView()->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

int UserSession::currentRow() const
{
    return shownView()->currentIndex().row();
}

QString UserSession::statusCaption() const
{
    return m_program->mainWindow().windowTitle();
}

int UserSession::scrollBarMaximum() const
{
    return control<QScrollBar>(QStringLiteral("ScrollBar1"))->maximum();
}

QString UserSession::text(const QString& name) const
{
    QWidget* control = findControl(name);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    // Any other kind of control ends the run here.
    qFatal("%s shows no text", qPrintable(name));
}

QString UserSession::shownDate(const QString& name) const
{
    return control<QDateEdit>(name)->text().trimmed();
}

StoredContacts UserSession::stored() const
{
    // Each call re-reads the files, so it sees what the program has written up to now.
    return StoredContacts::read(ProgramDirectory::dataDirectory());
}

void UserSession::addContact(const QString& name)
{
    showPage(QStringLiteral("TabSheetContactData"));
    // The same button is clicked before and after typing: once to start a new contact and once to
    // validate it.
    click(QStringLiteral("BitBtnNewContact"));
    typeInto(QStringLiteral("DBEditName"), name);
    click(QStringLiteral("BitBtnNewContact"));
}

void UserSession::validate()
{
    showPage(QStringLiteral("TabSheetContactData"));
    click(QStringLiteral("BitBtnNewContact"));
}

void UserSession::pickInCalendar(const QString& dateEdit, int days)
{
    pickInCalendar(control<QDateEdit>(dateEdit), days);
}

void UserSession::pickInCalendar(QDateEdit* edit, int days)
{
    // The arrow's rectangle is asked of the style as an editable combo box's arrow with every
    // subcontrol present, and its centre is clicked.
    QStyleOptionComboBox arrow;
    arrow.initFrom(edit);
    arrow.editable = true;
    arrow.subControls = QStyle::SC_All;
    const QRect arrowRect =
        edit->style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, edit);
    QTest::mouseClick(edit, Qt::LeftButton, {}, arrowRect.center());
    QCalendarWidget* calendar = edit->calendarWidget();
    // qWaitFor polls until the popup is visible or its default timeout passes.
    if (!QTest::qWaitFor([calendar] { return calendar->isVisible(); }))
        QTest::qFail("the calendar did not open", __FILE__, __LINE__);
    auto* cells = calendar->findChild<QTableView*>();
    // Each Right key moves the selection one day on in the calendar's cell table. For example,
    // with days = 3 from the 10th, Enter picks the 13th.
    for (int i = 0; i < days; ++i)
        QTest::keyClick(cells, Qt::Key_Right);
    QTest::keyClick(cells, Qt::Key_Return);
}

void UserSession::checkConsistency()
{
    // The files are checked first, and all problems are reported together, joined by "; ".
    const QStringList problems = stored().integrityProblems();
    if (!problems.isEmpty())
        return QTest::qFail(qPrintable(problems.join(QStringLiteral("; "))), __FILE__, __LINE__);
    const QStringList shown = shownNames();
    const QString caption = statusCaption();
    if (shown.isEmpty()) {
        if (!caption.contains(QStringLiteral("No contacts.")))
            QTest::qFail(qPrintable(QStringLiteral("nothing shown, yet: ") + caption), __FILE__,
                         __LINE__);
        return;
    }
    const int row = currentRow();
    // The caption's count is 1-based. With current row 2 of 5 shown names, the caption must
    // contain "3 of 5 contacts.".
    const QString count = QStringLiteral("%1 of %2 contacts.").arg(row + 1).arg(shown.size());
    if (!caption.contains(count))
        return QTest::qFail(qPrintable(caption + QStringLiteral(" instead of ") + count), __FILE__,
                            __LINE__);
    // The Contact page must show the name in column 0 of the current row of the shown view.
    if (text(QStringLiteral("DBEditName")) != shown.value(row))
        QTest::qFail(qPrintable(QStringLiteral("the Contact page shows \"%1\", the row \"%2\"")
                                    .arg(text(QStringLiteral("DBEditName")), shown.value(row))),
                     __FILE__, __LINE__);
}
