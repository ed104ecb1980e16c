/*
 * Checks that GuardedApplication catches an exception thrown from a click handler. With a prompter
 * it shows the error under a fixed heading and keeps handling later clicks; without one it logs
 * the error. Pending errors fetched through a callback follow the main error, each in its own box
 * and each logged. main builds the GuardedApplication itself, so every click is delivered through
 * it.
 */
#include "GuardedApplication.h"
#include "ScriptedPrompter.h"
#include "TableError.h"

#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>

// An error escaping a click handler is shown and the program goes on answering clicks.
class TestGuardedApplication : public QObject {
    Q_OBJECT

private slots:
    void escapedErrorIsShownAndTheNextClickIsHandled_data();
    void escapedErrorIsShownAndTheNextClickIsHandled();
    void errorWithoutPrompterIsLogged();
    void pendingErrorsFollowEachInItsOwnBox();
};

using Failure = std::function<void()>;
// The metatype lets a std::function be a QTest data column.
Q_DECLARE_METATYPE(Failure)

void TestGuardedApplication::escapedErrorIsShownAndTheNextClickIsHandled_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("detail");
    // Both a TableError and a std::runtime_error must show their message text as the detail.
    QTest::newRow("table error") << Failure([] {
        throw TableError(QStringLiteral("The table file \"photos.txt\": not a database."));
    }) << QStringLiteral("The table file \"photos.txt\": not a database.");
    QTest::newRow("other error") << Failure([] { throw std::runtime_error("no space left"); })
                                 << QStringLiteral("no space left");
}

void TestGuardedApplication::escapedErrorIsShownAndTheNextClickIsHandled()
{
    QFETCH(Failure, failure);
    QFETCH(QString, detail);
    ScriptedPrompter prompter;
    // The prompter is set statically on the application, so it is cleared at the end for later
    // tests.
    GuardedApplication::setPrompter(&prompter);

    QPushButton failing(QStringLiteral("Fails"));
    QObject::connect(&failing, &QPushButton::clicked, failure);
    QPushButton working(QStringLiteral("Works"));
    bool worked = false;
    QObject::connect(&working, &QPushButton::clicked, [&worked] { worked = true; });

    QTest::mouseClick(&failing, Qt::LeftButton);
    QCOMPARE(prompter.shown,
             QStringList({QStringLiteral("The operation could not be completed:\n") + detail}));
    // This click reaching its handler shows that the program goes on answering clicks after the
    // error.
    QTest::mouseClick(&working, Qt::LeftButton);
    QVERIFY(worked);
    GuardedApplication::setPrompter(nullptr);
}

void TestGuardedApplication::errorWithoutPrompterIsLogged()
{
    QPushButton failing(QStringLiteral("Fails"));
    QObject::connect(&failing, &QPushButton::clicked,
                     [] { throw TableError(QStringLiteral("closed table")); });
    // The test fails unless this exact critical message is logged.
    QTest::ignoreMessage(QtCriticalMsg, "An operation stopped with an error: \"closed table\"");
    QTest::mouseClick(&failing, Qt::LeftButton);
}

void TestGuardedApplication::pendingErrorsFollowEachInItsOwnBox()
{
    ScriptedPrompter prompter;
    GuardedApplication::setPrompter(&prompter);
    QStringList pending{QStringLiteral("invalid enumerant"), QStringLiteral("out of memory")};
    // std::exchange hands over the list and empties it, so each pending error is reported once.
    GuardedApplication::setPendingErrors([&pending] { return std::exchange(pending, {}); });
    QPushButton failing(QStringLiteral("Fails"));
    QObject::connect(&failing, &QPushButton::clicked, [] { throw std::runtime_error("bad paint"); });
    QTest::ignoreMessage(QtCriticalMsg, "An operation stopped with an error: \"bad paint\"");
    QTest::ignoreMessage(QtCriticalMsg, "Also pending: \"invalid enumerant\"");
    QTest::ignoreMessage(QtCriticalMsg, "Also pending: \"out of memory\"");
    QTest::mouseClick(&failing, Qt::LeftButton);
    // The thrown error comes first; each pending error follows in its own box, in list order.
    QCOMPARE(prompter.shown, QStringList({QStringLiteral("The operation could not be completed:\n"
                                                         "bad paint"),
                                          QStringLiteral("invalid enumerant"),
                                          QStringLiteral("out of memory")}));
    // Both static hooks are reset, so later tests start without them.
    GuardedApplication::setPendingErrors({});
    GuardedApplication::setPrompter(nullptr);
}

// QTEST_MAIN would create a plain application, so main creates the GuardedApplication and runs the
// test object itself.
int main(int argc, char* argv[])
{
    GuardedApplication application(argc, argv);
    TestGuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_GuardedApplication.moc"
