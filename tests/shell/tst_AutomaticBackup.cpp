/*
 * Checks AutomaticBackupDue against a table of settings, judged on one fixed day: the chosen rule,
 * the two thresholds given as text, the save count, and the last backup as a day number. The rows
 * fix three rules. The save count must exceed its threshold. Days are counted between calendar
 * dates, not hours. A choice outside the known ones never asks for a backup.
 */
#include "AutomaticBackup.h"
#include "DayNumber.h"

#include <QTest>

class TestAutomaticBackup : public QObject {
    Q_OBJECT

private slots:
    void decision_data();
    void decision();
};

void TestAutomaticBackup::decision_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("contactsAdded");
    QTest::addColumn<QString>("daysPassed");
    QTest::addColumn<int>("saves");
    QTest::addColumn<double>("daysAgo"); // when the last backup was, in days before today 00:00
    QTest::addColumn<bool>("due");

    const QString n = QStringLiteral("10");
    const QString d = QStringLiteral("14");
    // Choice 0 asks for nothing even with 50 saves and 100 days; as the row names show, 1 checks
    // the save count, 2 checks the days and 3 takes either.
    QTest::newRow("none, both conditions hold") << 0 << n << d << 50 << 100.0 << false;
    QTest::newRow("contacts: 10 saves of 10") << 1 << n << d << 10 << 100.0 << false;
    QTest::newRow("contacts: 11 saves of 10") << 1 << n << d << 11 << 0.0 << true;
    QTest::newRow("days: 15 days ago") << 2 << n << d << 50 << 15.0 << true;
    QTest::newRow("days: exactly 14 days ago") << 2 << n << d << 50 << 14.0 << false;
    // 13.1 days before today 00:00 is 21:36 on the 1st, 14 calendar days back, so no backup is
    // due; 14.1 lands at 21:36 on the 29th, 15 days back, and is due.
    QTest::newRow("days: 14 days ago, late evening") << 2 << n << d << 0 << 13.1 << false;
    QTest::newRow("days: 15 days ago, late evening") << 2 << n << d << 0 << 14.1 << true;
    QTest::newRow("either: only the count") << 3 << n << d << 11 << 1.0 << true;
    QTest::newRow("either: only the days") << 3 << n << d << 0 << 15.0 << true;
    QTest::newRow("either: neither") << 3 << n << d << 10 << 14.0 << false;
    // Only the leading number of the text counts: " 5 contacts" gives 5, which 6 saves exceed, and
    // "ten" gives 0, which a single save exceeds.
    QTest::newRow("threshold read as a number")
        << 1 << QStringLiteral(" 5 contacts") << d << 6 << 0.0 << true;
    QTest::newRow("threshold without digits is 0")
        << 1 << QStringLiteral("ten") << d << 1 << 0.0 << true;
    QTest::newRow("unknown choice") << 7 << n << d << 50 << 100.0 << false;
}

void TestAutomaticBackup::decision()
{
    QFETCH(int, choice);
    QFETCH(QString, contactsAdded);
    QFETCH(QString, daysPassed);
    QFETCH(int, saves);
    QFETCH(double, daysAgo);
    QFETCH(bool, due);

    const QDate today(2024, 3, 15);
    VeltranoSettings settings;
    settings.automaticBackupChoice = choice;
    settings.contactsAddedThreshold = contactsAdded;
    settings.daysPassedThreshold = daysPassed;
    settings.saveCounter = saves;
    // Subtracting part of a day puts the last backup on an earlier evening rather than at a
    // midnight.
    settings.lastBackup = DayNumber::fromDate(today) - daysAgo;
    QCOMPARE(AutomaticBackupDue(settings, today), due);
}

QTEST_GUILESS_MAIN(TestAutomaticBackup)
#include "tst_AutomaticBackup.moc"
