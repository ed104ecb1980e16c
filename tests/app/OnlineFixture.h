/*
 * Test helpers that run the program against a local test service and drive it like a user. The
 * free functions find top-level windows by name, act on a modal window once it shows, and click or
 * type into controls, failing the test when a control is null. OnlineProgram builds a contact
 * store and writes the service settings into its directory, then starts the program. main, page,
 * shown and find need start to have run first. stop destroys the program before its store.
 */
#pragma once

// The program started against the stand-in service: its program directory holds the given
// contacts and the settings that point the client at the stand-in over its test CA.
#include "ContactStore.h"
#include "FormContactManager.h"
#include "InternetPage.h"
#include "StandInService.h"
#include "StartupFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>

namespace online {

// The exact connection failure text, double space included.
inline const QString Failure =
    QStringLiteral("Connection to Veltrano server failed.  Check your internet connection.");

inline QWidget* topLevel(const char* name)
{
    // The first window with that object name wins; null when none matches.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name))
            return window;
    return nullptr;
}

// Runs `act` once the window named `name` is up (inside its modal loop).
inline void whenShown(const char* name, std::function<void(QWidget&)> act)
{
    // A zero-time single shot runs once the event loop turns, which lets the caller enter the
    // modal loop first; qWaitFor then spins events until the window is visible or its timeout
    // ends.
    QTimer::singleShot(0, [name, act = std::move(act)] {
        QWidget* window = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            window = topLevel(name);
            return window && window->isVisible();
        }));
        // When the wait fails, QVERIFY returns from the lambda, so `act` never runs on a null
        // window.
        act(*window);
    });
}

inline QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

inline void click(QWidget* button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void type(QWidget* edit, const QString& text)
{
    QVERIFY(edit);
    // The edit must be a QLineEdit; clearing first makes the typed text replace what was there.
    static_cast<QLineEdit*>(edit)->clear();
    QTest::keyClicks(edit, text);
}

inline void clickItem(QListWidget* list, int row)
{
    QVERIFY(list && row < list->count());
    // Item rectangles are in viewport coordinates, so the click goes to the viewport at the row's
    // centre.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

class OnlineProgram {
public:
    std::unique_ptr<ContactStore> store;
    std::unique_ptr<ProgramRun> run;
    // More "OnlineService.ini" values, written before each start.
    QVariantMap extraSettings;

    // `domain` empty: the stand-in's.
    void start(const StandInService& service, const QList<NewContact>& contacts = {},
               const QString& domain = {})
    {
        store = std::make_unique<ContactStore>();
        for (const NewContact& contact : contacts)
            store->add(contact);
        // The tables are closed before the program starts, so it opens the files itself.
        store->tables.closeAll();
        service.writeSettings(store->home.path());
        {
            QSettings file(store->home.filePath(QStringLiteral("OnlineService.ini")),
                           QSettings::IniFormat);
            // A non-empty domain overrides the one writeSettings wrote.
            if (!domain.isEmpty())
                file.setValue(QStringLiteral("Service/Domain"), domain);
            for (auto value = extraSettings.cbegin(); value != extraSettings.cend(); ++value)
                file.setValue(value.key(), value.value());
        }
        run = std::make_unique<ProgramRun>();
        run->startAndShow();
        run->prompter.shown.clear(); // the small offscreen screen's warning
    }
    void stop()
    {
        // The program goes first, while its directory still exists.
        run.reset();
        store.reset();
    }

    TFormContactManager& main() { return run->program->mainWindow(); }
    InternetPage& page() { return main().internetPage(); }
    QStringList& shown() { return run->prompter.shown; }
    template <class T = QWidget> T* find(const char* name)
    {
        // Unlike ProgramRun::control, a missing control only warns and returns null.
        T* widget = run->find<T>(main(), name);
        if (!widget)
            qWarning() << "no control" << name;
        return widget;
    }

    void showInternetPage()
    {
        auto* pages = find<QTabWidget>("PageControl1");
        QTabBar* bar = pages->tabBar();
        const int index = pages->indexOf(find("TabSheetVeltrano"));
        // The tab is clicked on the tab bar, as a user would, rather than selected by index.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    void login(const QString& user, const QString& password)
    {
        showInternetPage();
        type(find("EditUserVeltrano"), user);
        type(find("EditPasswordVeltrano"), password);
        click(find("ButtonLoginToVeltrano"));
    }
    // A domain on 127.0.0.1 where nobody listens.
    static QString deadDomain()
    {
        // The probe takes a free port, and its destruction on return releases it, so the port is
        // unused; a failed listen gives an empty string, which start treats as no domain given.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return {};
        return QStringLiteral("127.0.0.1:") + QString::number(probe.serverPort());
    }
};

} // namespace online
