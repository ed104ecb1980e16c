#pragma once

#include "ContactStore.h"
#include "ContactsVeltrano.h"
#include "FixedClock.h"
#include "ProgramDirectory.h"
#include "ScriptedPrompter.h"
#include "SplashScreenContacts.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <memory>

// One run of the program inside the test's program directory.
struct ProgramRun {
    ScriptedPrompter prompter;
    FixedClock clock;
    std::unique_ptr<ContactsVeltrano> program;

    bool startUp()
    {
        ContactsVeltrano::ensureDataDirectory();
        program = std::make_unique<ContactsVeltrano>(prompter, clock);
        return program->startUp();
    }
    // Starts as the user does: the splash picture clicked away, then the main window.
    void startAndShow()
    {
        QVERIFY(startUp());
        QTest::mouseClick(find<QLabel>(program->splash(), "ImageSplash"), Qt::LeftButton);
        program->waitForSplash();
        program->showMainWindow();
    }
    template <class T> T* find(QWidget& window, const char* name)
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    TFormContactManager& main() { return program->mainWindow(); }
    // A control of the main window by name; a missing one ends the test run.
    template <class T = QWidget> T* control(const char* name)
    {
        T* widget = find<T>(main(), name);
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
};

// Writes a contacts table holding the given names into `directory`, as a closed file.
inline void writeContacts(const QString& directory, const QStringList& names)
{
    QDir().mkpath(directory);
    ContactTables tables(directory);
    tables.openContactTables();
    for (const QString& name : names)
        saveContact(tables.ClientDataSetPhotos, NewContact(name));
    tables.closeAll();
}
