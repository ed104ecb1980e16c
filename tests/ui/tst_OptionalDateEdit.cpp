// Typing a whole date into the date field, separators and all, in the orders the locales write
// dates in, over whatever date the field showed.
#include "OptionalDateEdit.h"

#include <QLocale>
#include <QTest>

class TestOptionalDateEdit : public QObject {
    Q_OBJECT

private slots:
    // The cases mix zero-padded, unpadded and separator-free input, and a month written by name.
    void typedDatesAreTakenAsTyped_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("wanted");
        const struct {
            const char* format;
            const char* typed;
            QDate wanted;
        } cases[] = {
            {"dd/MM/yyyy", "21/12/1970", QDate(1970, 12, 21)},
            {"dd/MM/yyyy", "05/03/2001", QDate(2001, 3, 5)},
            {"dd/MM/yyyy", "5/3/2001", QDate(2001, 3, 5)},
            {"dd/MM/yyyy", "1/11/2019", QDate(2019, 11, 1)},
            {"dd/MM/yyyy", "21121970", QDate(1970, 12, 21)},
            {"M/d/yyyy", "12/21/1970", QDate(1970, 12, 21)},
            {"M/d/yyyy", "1/31/1999", QDate(1999, 1, 31)},
            {"yyyy-MM-dd", "1999-01-31", QDate(1999, 1, 31)},
            {"dd.MM.yyyy", "15.06.1800", QDate(1800, 6, 15)},
            {"dd. MM. yyyy", "01. 11. 2019", QDate(2019, 11, 1)},
            {"d MMM yyyy", "5 Mar 2001", QDate(2001, 3, 5)},
        };
        for (const auto& entry : cases)
            QTest::addRow("%s as %s", entry.typed, entry.format)
                << QString::fromLatin1(entry.format) << QString::fromLatin1(entry.typed)
                << entry.wanted;
    }
    void typedDatesAreTakenAsTyped()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QDate, wanted);
        OptionalDateEdit edit;
        // The C locale fixes the month abbreviations, so "Mar" in the format d MMM yyyy is read as
        // March.
        edit.setLocale(QLocale::c());
        edit.setDisplayFormat(format);
        // A full date is already shown, so each case checks that the typed text replaces it rather
        // than merging with it.
        edit.showDate(QDate(2026, 12, 13));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // Clicks near the left edge at mid-height, aiming at the start of the text so typing
        // begins in the first section.
        QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(4, edit.height() / 2));
        QTest::keyClicks(&edit, typed);
        // The typed text alone must decide the date, whatever was shown before.
        QCOMPARE(edit.date(), wanted);
    }
};

QTEST_MAIN(TestOptionalDateEdit)
#include "tst_OptionalDateEdit.moc"
