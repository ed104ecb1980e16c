/*
 * Runs MembershipModel over a table of group memberships stored in a temporary directory, ordered
 * by group and filtered by a set of hidden groups. Each data row is a list of steps that run()
 * applies to the table. After each step, unless the table's controls are disabled, the model's
 * rows must equal what tableShows derives from the table. ModelSignals is cleared before every
 * step, so only the signals of the last step are compared with the expected list.
 * QAbstractItemModelTester checks the model's consistency across all of it.
 */
#include "ContactTables.h"
#include "MembershipModel.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The signals a model gave, by kind: resets, removed rows, inserted rows, repainted rows, then
// the current rows it announced.
class ModelSignals {
public:
    // The spies connect when this object is built, so only signals emitted afterwards are heard.
    explicit ModelSignals(MembershipModel& model)
        : m_reset(&model, &QAbstractItemModel::modelReset),
          m_removed(&model, &QAbstractItemModel::rowsRemoved),
          m_inserted(&model, &QAbstractItemModel::rowsInserted),
          m_changed(&model, &QAbstractItemModel::dataChanged),
          m_current(&model, &MembershipModel::currentRowChanged)
    {
    }

    void clear()
    {
        for (QSignalSpy* spy : {&m_reset, &m_removed, &m_inserted, &m_changed, &m_current})
            spy->clear();
    }

    // The result is grouped by signal kind in a fixed order, not by emission order, so expected
    // lists are written as reset, removed, inserted, changed, then current.
    QStringList heard() const
    {
        QStringList heard;
        for (qsizetype i = 0; i < m_reset.size(); ++i)
            heard << QStringLiteral("reset");
        for (const QList<QVariant>& rows : m_removed)
            heard << QStringLiteral("removed ") + span(rows[1].toInt(), rows[2].toInt());
        for (const QList<QVariant>& rows : m_inserted)
            heard << QStringLiteral("inserted ") + span(rows[1].toInt(), rows[2].toInt());
        // dataChanged carries the top-left and bottom-right indexes; only their rows are kept, so
        // a change across the whole table reads "changed 0-3".
        for (const QList<QVariant>& range : m_changed)
            heard << QStringLiteral("changed ") +
                         span(range[0].toModelIndex().row(), range[1].toModelIndex().row());
        for (const QList<QVariant>& row : m_current)
            heard << QStringLiteral("current %1").arg(row[0].toInt());
        return heard;
    }

private:
    // One row prints alone and a range prints with a dash: span(2, 2) gives "2", span(0, 3) gives
    // "0-3".
    static QString span(int first, int last)
    {
        return first == last ? QString::number(first)
                             : QStringLiteral("%1-%2").arg(first).arg(last);
    }

    QSignalSpy m_reset, m_removed, m_inserted, m_changed, m_current;
};

// Reads the Group field of the table's current record.
QString groupOf(const Table& table)
{
    return table.asString(QStringLiteral("Group"));
}

// What the table shows, in order: its visible rows, the row being edited as typed, and the row
// being inserted after the others.
QStringList tableShows(const Table& table)
{
    QStringList rows;
    const int group = table.fieldIndex(QStringLiteral("Group"));
    for (int position = 0; position < table.recordCount(); ++position) {
        // recNo() is one-based here, so the row being edited sits at position recNo() - 1; its
        // text is read through the current record so that typed but unposted text counts.
        const bool edited = table.state() == TableState::Edit && position == table.recNo() - 1;
        rows << (edited ? groupOf(table) : table.valueAt(position, group).toString());
    }
    // An inserted row is expected after all recordCount() rows until it is posted.
    if (table.state() == TableState::Insert)
        rows << groupOf(table);
    return rows;
}

QStringList modelRows(const QAbstractItemModel& model)
{
    QStringList rows;
    // Only column 0 is compared with the table.
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row, 0).data().toString();
    return rows;
}

} // namespace

// The membership model over a table of groups, ordered by group and filtered by a set of hidden
// groups, followed through edits, inserts, deletes, orderings and filters.
class TestMembershipModel : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created afresh by openTable for each test row and released in cleanup.
    std::unique_ptr<Table> m_table;
    QSet<QString> m_hidden;

    Table& openTable()
    {
        m_table = std::make_unique<Table>(QStringLiteral("memberships"),
                                          ContactTables::namesGroupsFields());
        Table& table = *m_table;
        table.setFileName(m_dir.filePath(QStringLiteral("memberships.txt")));
        table.createDataSet();
        table.setIndexFieldNames(QStringLiteral("Group"));
        // Contact keys run against the groups, so ordering by them reverses the rows.
        int contact = 4;
        for (const char* group : {"Ana", "Bia", "Caio", "Duda"}) {
            table.append();
            table.setString(QStringLiteral("Group"), QString::fromLatin1(group));
            table.setInteger(QStringLiteral("OrderPhotos"), contact--);
            table.post();
        }
        // The predicate reads m_hidden when it is evaluated, so adding to m_hidden takes effect
        // only through refilter or refilterCurrentRow.
        table.setOnFilterRecord([this](Table& t) { return !m_hidden.contains(groupOf(t)); });
        table.setFiltered(true); // and on the first row
        return table;
    }

    void run(Table& table, const QString& step)
    {
        // "set Bianca" splits into verb "set" and argument "Bianca"; section(' ', 1) keeps
        // everything after the first space.
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString argument = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("go")) {
            // Scans from the first row; a group that is not found leaves the table at its end and
            // the comparison fails.
            for (table.first(); !table.eof() && groupOf(table) != argument; table.next()) {
            }
            QCOMPARE(groupOf(table), argument);
        } else if (verb == QLatin1String("edit")) {
            table.edit();
        } else if (verb == QLatin1String("set")) {
            table.setString(QStringLiteral("Group"), argument);
        } else if (verb == QLatin1String("append")) {
            table.append();
        } else if (verb == QLatin1String("post")) {
            table.post();
        } else if (verb == QLatin1String("cancel")) {
            table.cancel();
        } else if (verb == QLatin1String("delete")) {
            table.deleteRecord();
        } else if (verb == QLatin1String("order")) {
            table.setIndexFieldNames(argument);
        } else if (verb == QLatin1String("hide") && argument == QLatin1String("current")) {
            m_hidden << groupOf(table);
            table.refilterCurrentRow();
        } else if (verb == QLatin1String("hide")) {
            m_hidden << argument;
            table.refilter();
        } else if (verb == QLatin1String("detach")) {
            table.disableControls();
        } else if (verb == QLatin1String("attach")) {
            table.enableControls();
        } else {
            // QFAIL returns from run only, which is why the caller checks currentTestFailed after
            // each step.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private slots:
    void init()
    {
        m_hidden.clear();
        // The directory lives as long as the test object; init only checks that it was created.
        QVERIFY(m_dir.isValid());
    }
    void cleanup() { m_table.reset(); }

    void followsTheTableRowByRow_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("lastStepSignals");
        // The rows: Ana, Bia, Caio, Duda, the first one current.
        QTest::newRow("edit in place") << QStringList{"go Bia", "edit", "set Bianca", "post"}
                                       << QStringList{"changed 1", "current 1"};
        QTest::newRow("edit cancelled") << QStringList{"go Bia", "edit", "set Zeca", "cancel"}
                                        << QStringList{"changed 0-3", "current 1"};
        // Bia becomes Zeca and sorts after Duda, so rows 0-3 repaint and the current row follows
        // it to 3.
        QTest::newRow("edit moving the row") << QStringList{"go Bia", "edit", "set Zeca", "post"}
                                             << QStringList{"changed 0-3", "current 3"};
        QTest::newRow("edit leaving the filter")
            << QStringList{"hide Xavier", "go Bia", "edit", "set Xavier", "post"}
            << QStringList{"removed 1", "current 2"}; // on Duda, nearest to where it went
        // A new row is shown at 4, after the four rows, before anything is typed.
        QTest::newRow("append") << QStringList{"append"}
                                << QStringList{"inserted 4", "changed 0-4", "current 4"};
        QTest::newRow("append saved at the end")
            << QStringList{"append", "set Zeca", "post"} << QStringList{"changed 4", "current 4"};
        // Bruno sorts between Bia and Caio, so the row at 4 is removed and reinserted at 2.
        QTest::newRow("append saved in the middle")
            << QStringList{"append", "set Bruno", "post"}
            << QStringList{"removed 4", "inserted 2", "current 2"};
        // Under the OrderPhotos ordering the posted row lands at row 0.
        QTest::newRow("append saved first under another ordering")
            << QStringList{"order OrderPhotos", "append", "set Bruno", "post"}
            << QStringList{"removed 4", "inserted 0", "current 0"};
        // Bruno is hidden by the filter, so the posted row leaves the model and no row is
        // inserted.
        QTest::newRow("append the filter hides")
            << QStringList{"hide Bruno", "append", "set Bruno", "post"}
            << QStringList{"removed 4", "changed 0-3", "current 2"};
        // Cancelling drops the pending row at 4 and the current row returns to 0.
        QTest::newRow("append cancelled") << QStringList{"append", "set Bruno", "cancel"}
                                          << QStringList{"removed 4", "changed 0-3", "current 0"};
        QTest::newRow("delete") << QStringList{"go Caio", "delete"}
                                << QStringList{"removed 2", "current 2"};
        QTest::newRow("delete the last row")
            << QStringList{"go Duda", "delete"} << QStringList{"removed 3", "current 2"};
        // Each delete takes the first row; the last one empties the table, and -1 is the current
        // row of an empty model.
        QTest::newRow("delete every row") << QStringList{"delete", "delete", "delete", "delete"}
                                          << QStringList{"removed 0", "current -1"};
        // While detached the model gives no row signals; attaching resets it and reports the
        // current row.
        QTest::newRow("delete while detached")
            << QStringList{"detach", "go Bia", "delete", "attach"}
            << QStringList{"reset", "current 1"};
        // Bia is current; the OrderPhotos ordering puts her third, at row 2.
        QTest::newRow("reorder") << QStringList{"go Bia", "order OrderPhotos"}
                                 << QStringList{"changed 0-3", "current 2"};
        QTest::newRow("filter") << QStringList{"hide Bia"} << QStringList{"reset", "current 0"};
        // Caio at row 2 leaves; Duda moves up to row 2 and becomes current.
        QTest::newRow("current row filtered again")
            << QStringList{"go Caio", "hide current"} << QStringList{"removed 2", "current 2"};
    }

    void followsTheTableRowByRow()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, lastStepSignals);
        Table& table = openTable();
        MembershipModel model(table, {{QStringLiteral("Group")}});
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelSignals heard(model);
        for (const QString& step : steps) {
            heard.clear();
            run(table, step);
            // Stops at the first failure so later comparisons do not pile on errors.
            if (QTest::currentTestFailed())
                return;
            // While controls are disabled the model is not expected to follow the table.
            if (!table.controlsDisabled())
                QCOMPARE(modelRows(model), tableShows(table));
        }
        QCOMPARE(heard.heard(), lastStepSignals);
    }
};

QTEST_MAIN(TestMembershipModel)
#include "tst_MembershipModel.moc"
