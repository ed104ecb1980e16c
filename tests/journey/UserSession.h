#pragma once

#include "FixedClock.h"
#include "ProgramHome.h"
#include "ScriptedPrompter.h"
#include "StoredContacts.h"

#include <QString>
#include <QStringList>
#include <memory>

class ContactsVeltrano;
class QAbstractItemView;
class QDateEdit;
class QWidget;
class TFormContactManager;

// The whole program run as its user runs it, in a program directory of its own: started and
// closed as the user does, driven by mouse clicks and key presses on controls found by name,
// and looked at through what the window shows and what the table files hold.
class UserSession {
public:
    UserSession();
    ~UserSession();

    // Starts the program and clicks the splash picture away; closes it as the user does.
    void start();
    void close();
    void restart();

    TFormContactManager& window();
    // A secondary window of the program by name; a missing one ends the test run.
    QWidget* secondaryWindow(const QString& name) const;
    // A control of the main window by name; a missing one ends the test run.
    template <class T = QWidget> T* control(const QString& name) const
    {
        return static_cast<T*>(findControl(name));
    }

    // Input, as the user gives it.
    void showPage(const QString& pageName); // clicks the page's tab
    void click(const QString& name);
    void typeInto(const QString& name, const QString& text); // clicks into it, then types
    void press(const QString& name, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Alt+F, then the mnemonics of a submenu of the File menu and of its item.
    void chooseFromFileMenu(Qt::Key submenu, Qt::Key item);
    void clearText(const QString& name);     // selects all of its text and deletes it
    void showView(const QString& viewPage);  // "TabSheetListPhotos", "TabSheetView2", ...
    void selectContact(const QString& name); // clicks its row or panel in the shown view
    void selectRow(int row);
    // The rows of the shown view whose panels or lines are in sight.
    QList<int> rowsInSight() const;
    // Drags one panel of the shown grid with the left button onto another, or onto a control.
    void dragPanel(int fromRow, int toRow);
    void dragPanelOnto(int fromRow, const QString& target);
    // Imports a ';' text file through the Import page, with the columns it proposes.
    void importTextFile(const QString& path);
    // "Add contact" (or "New contact"), the name typed, "Validate", all on the Contact page.
    void addContact(const QString& name);
    // "Validate" (or "Add contact") on the Contact page.
    void validate();
    // Opens the calendar of a date edit, moves `days` on from the day it opens at and picks
    // that day with Enter.
    void pickInCalendar(const QString& dateEdit, int days);
    // The same in a date edit of any window.
    static void pickInCalendar(QDateEdit* edit, int days);

    // What the window shows.
    QAbstractItemView* shownView() const;
    QStringList shownNames() const; // in view order
    int currentRow() const;
    QString statusCaption() const;
    int scrollBarMaximum() const;
    QString text(const QString& name) const;      // of an edit, memo or combo box
    QString shownDate(const QString& name) const; // of a date edit; empty when it shows none

    // What the table files hold.
    StoredContacts stored() const;

    // Fails the test when the files hold a row without contact or a contact without row, when
    // the caption does not count the rows shown, or when the Contact page is not on the
    // current row's contact.
    void checkConsistency();

    ScriptedPrompter prompter;
    FixedClock clock;
    ProgramHome home;

private:
    QWidget* findControl(const QString& name) const;
    QPoint panelPoint(int row); // the centre of a panel of the shown view, in the window
    void drag(const QPoint& from, const QPoint& to);
    std::unique_ptr<ContactsVeltrano> m_program;
};
