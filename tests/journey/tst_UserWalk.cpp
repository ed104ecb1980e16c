/*
 * Runs seeded random walks through the main window with UserSession. After each step it compares
 * the stored contacts, the membership rows and the names the view shows with WalkModel, a plain
 * model that each action updates the way the program is expected to. Walk draws a step from
 * possibleActions, which offers only the actions that fit the model's current mode and contents.
 * It logs the step and runs it, and check then fails with the whole log at the first difference.
 * Seeds come from walkSeeds and the step count from an environment variable, and each seed is a
 * separate data row of the one test.
 */
#include "DayNumber.h"
#include "UserSession.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <map>
#include <set>

// A seeded random walk of a user through the main window, checked after every step against a
// plain model of which contacts and membership rows must exist with which values.
//
//   VELTRANO_WALK_SEEDS="7 8"  VELTRANO_WALK_STEPS=5000  tst_UserWalk
//
// replays or lengthens a walk; a failing walk prints its seed, step and the steps before.
namespace {

// The group name typed into the combo box. FriendsValue is how a membership row stores that group.
const QString Friends = QStringLiteral("Friends");
const QString FriendsValue = QStringLiteral("GROUP:\\Friends");

// The contact fields the walk changes. A day of 0 means no date; any other value is a day number
// from DayNumber::fromDate.
struct ModelContact {
    QString phoneHome;
    QString observations;
    qint64 day = 0;
    bool operator==(const ModelContact&) const = default;
};

// One membership row. The group is empty for a row that is not in any group.
struct ModelRow {
    QString name; // of its contact
    QString group;
};

// What must be stored, and which rows the views must show: the search's rows, each contact
// through one row, rows added since joining them and a contact that loses its shown row
// showing through its next one.
struct WalkModel {
    // Which rows a search accepts: every row, the rows in the Friends group, or the rows with the
    // searched name.
    enum class Mode { AllContacts, GroupView, SearchView };

    std::map<QString, ModelContact> contacts; // by name; the walk's names are unique
    std::map<int, ModelRow> rows;             // by key, in the order the table keeps them
    std::set<int> shown;                      // keys of the rows the views show
    Mode mode = Mode::AllContacts;
    // In SearchView, only rows whose name equals this exactly are accepted.
    QString searchedName;
    // Keys start at 1 and only ever grow, so a removed row's key is never used again.
    int nextKey = 1;

    // The final return only covers a value outside the enum, which the switch does not list.
    bool accepts(const ModelRow& row) const
    {
        switch (mode) {
        case Mode::AllContacts:
            return true;
        case Mode::GroupView:
            return row.group == FriendsValue;
        case Mode::SearchView:
            return row.name == searchedName;
        }
        return false;
    }
    // A new search: each contact through its first row accepted.
    void search()
    {
        // Rows are walked in key order, so the first accepted row of each name wins. For example,
        // with row 1 Wa1x, row 2 Wa1x in Friends and row 3 Wa2x, the all-contacts view shows {1,3}
        // and the group view shows {2}.
        shown.clear();
        QSet<QString> seen;
        for (const auto& [key, row] : rows)
            if (accepts(row) && !seen.contains(row.name)) {
                seen.insert(row.name);
                shown.insert(key);
            }
    }
    // In ascending key order, since shown is a std::set. pickShown uses a position in this list as
    // the view's row.
    QList<int> shownKeys() const { return {shown.begin(), shown.end()}; }
    // Names in key order, the order that check compares with the names the view shows.
    QStringList shownNames() const
    {
        QStringList names;
        for (int key : shown)
            names << rows.at(key).name;
        return names;
    }
    int shownKeyOf(const QString& name) const
    {
        for (int key : shown)
            if (rows.at(key).name == name)
                return key;
        return -1;
    }
    // Adds a row at the end of the key order and answers its key. It does not touch shown, which
    // callers update themselves.
    int addRow(const QString& name, const QString& group)
    {
        rows[nextKey] = {name, group};
        return nextKey++;
    }
    // If the removed row was shown, the contact's next accepted row in key order is shown instead.
    // A contact with no rows left is erased. For example, in the all-contacts view, removing shown
    // row 1 of Wa1x while row 4 also belongs to Wa1x shows row 4.
    void removeRow(int key)
    {
        const QString name = rows.at(key).name;
        rows.erase(key);
        const bool wasShown = shown.erase(key) > 0;
        bool kept = false;
        for (const auto& [other, row] : rows) {
            if (row.name != name)
                continue;
            kept = true;
            if (wasShown && accepts(row)) {
                shown.insert(other);
                break;
            }
        }
        if (!kept)
            contacts.erase(name);
    }
};

// Keeps the model in step with the session. Each action both drives the window and updates
// m_model, so check compares like with like after any step.
class Walk {
public:
    Walk(UserSession& user, quint32 seed) : m_user(user), m_random(seed) {}

    // Draws uniformly from the actions possible now; duplicates in the list are what weight them.
    // The step is logged before it runs, so a failing action is always the last entry in the log.
    void step(int number)
    {
        const std::vector<std::pair<const char*, std::function<void()>>> actions =
            possibleActions();
        const auto& [name, action] = actions[size_t(m_random.bounded(int(actions.size())))];
        m_log << QStringLiteral("%1 %2").arg(number).arg(QLatin1String(name));
        ++m_taken[QLatin1String(name)];
        action();
    }
    void check()
    {
        // Returns at once after an earlier failure, so only the first difference is reported.
        if (QTest::currentTestFailed())
            return;
        const StoredContacts stored = m_user.stored();
        // Keyed by name and compared as maps, so the order of contacts in the file does not
        // matter.
        std::map<QString, ModelContact> storedContacts;
        for (const StoredContact& contact : stored.contacts)
            storedContacts[contact.name] = {contact.phoneHome, contact.observations, contact.day};
        QStringList storedRows, modelRows;
        // Membership rows are compared as lists, stored order against the model's key order, so
        // order matters here. Each stored row is named through the contact its contact field
        // refers to.
        for (const StoredMembership& row : stored.memberships)
            storedRows << stored.contacts.value(row.contact).name + QLatin1Char('|') + row.group;
        for (const auto& [key, row] : m_model.rows)
            modelRows << row.name + QLatin1Char('|') + row.group;
        if (storedContacts != m_model.contacts)
            return fail(QStringLiteral("the contacts file differs: %1 stored, %2 expected")
                            .arg(describe(storedContacts), describe(m_model.contacts)));
        if (storedRows != modelRows)
            return fail(
                QStringLiteral("the membership file holds %1 instead of %2")
                    .arg(storedRows.join(QLatin1Char(',')), modelRows.join(QLatin1Char(','))));
        const QStringList shown = m_user.shownNames();
        if (shown != m_model.shownNames())
            return fail(QStringLiteral("the view shows %1 instead of %2")
                            .arg(shown.join(QLatin1Char(',')),
                                 m_model.shownNames().join(QLatin1Char(','))));
        // Checked only when three or more names are shown. The scroll bar's maximum must then be
        // one less than the count, for example 9 for 10 names.
        if (shown.size() >= 3 && m_user.scrollBarMaximum() != shown.size() - 1)
            return fail(QStringLiteral("the scroll bar ends at %1").arg(m_user.scrollBarMaximum()));
        m_user.checkConsistency();
        // checkConsistency reports its own failures; this adds the step log after them.
        if (QTest::currentTestFailed())
            fail(QStringLiteral("see above"));
    }
    // How often each kind of step was taken.
    QString summary() const
    {
        QStringList parts;
        for (auto it = m_taken.cbegin(); it != m_taken.cend(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        return parts.join(QStringLiteral(", "));
    }

private:
    using Action = std::pair<const char*, std::function<void()>>;

    std::vector<Action> possibleActions()
    {
        using Mode = WalkModel::Mode;
        const bool anyShown = !m_model.shown.empty();
        // Switching the view and restarting are possible at every step.
        std::vector<Action> actions{{"switch view", [this] { switchView(); }},
                                    {"restart", [this] { restart(); }}};
        // Adding outweighs deleting while there are few contacts, and deleting afterwards, so
        // that long walks stay among a few dozen contacts.
        const bool few = m_model.contacts.size() < 40;
        // No adding and no naming of the group while a search result is shown.
        if (m_model.mode != Mode::SearchView) {
            for (int i = 0; i < (few ? 4 : 1); ++i)
                actions.push_back({"add", [this] { add(); }});
            actions.push_back({"name the group", [this] { nameGroup(); }});
        }
        // These actions click a shown contact through pickShown, so at least one must be shown.
        if (anyShown) {
            actions.push_back({"type a phone", [this] {
                                   typeInto(QStringLiteral("DBEditPhoneHome"), QStringLiteral("5"));
                               }});
            actions.push_back({"type notes", [this] {
                                   typeInto(QStringLiteral("DBMemoObservations"),
                                            QStringLiteral("hi there"));
                               }});
            actions.push_back({"rename", [this] { rename(); }});
            actions.push_back({"pick a date", [this] { pickDate(); }});
            actions.push_back({"clear the date", [this] { clearDate(); }});
            for (int i = 0; i < (few ? 1 : 3); ++i)
                actions.push_back({"delete", [this] { deleteShown(); }});
        }
        // Group view and joining are offered only while the combo box holds the group's name
        // exactly.
        const bool groupNamed = m_user.text(QStringLiteral("ComboBoxAlbums")) == Friends;
        if (groupNamed && m_model.mode != Mode::SearchView)
            actions.push_back({"toggle group view", [this] { toggleGroupView(); }});
        if (groupNamed && anyShown && m_model.mode != Mode::SearchView)
            actions.push_back({"join or remove", [this] { joinOrRemove(); }});
        // A drag needs at least two panels to trade.
        if (m_model.shown.size() >= 2)
            actions.push_back({"drag a panel", [this] { dragPanel(); }});
        if (m_model.mode == Mode::AllContacts) {
            actions.push_back({"search", [this] { search(); }});
            actions.push_back({"import a file", [this] { importFile(); }});
        }
        if (m_model.mode == Mode::SearchView)
            actions.push_back({"clear the search", [this] { clearSearch(); }});
        return actions;
    }

    // Clicks one of the shown contacts and shows its Contact page; answers its row's key.
    int pickShown()
    {
        // The same index picks the view row that is clicked and the model key that is answered,
        // since check keeps both lists in the same order.
        const QList<int> shown = m_model.shownKeys();
        const int view = int(m_random.bounded(int(shown.size())));
        m_user.selectRow(view);
        m_user.showPage(QStringLiteral("TabSheetContactData"));
        return shown[view];
    }
    // operator[] on contacts would add an empty contact for a name it does not know, and rows.at
    // throws for a key it does not know.
    ModelContact& contactOf(int key) { return m_model.contacts[m_model.rows.at(key).name]; }
    // True with the given chance in percent; chance(15) holds about once in seven calls.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

    void add()
    {
        // The names are Wa, a counter that only grows, and x, which keeps every name unique. If
        // the new contact is cancelled, the model is left as it was.
        const QString name = QStringLiteral("Wa%1x").arg(++m_named);
        m_user.showPage(QStringLiteral("TabSheetContactData"));
        m_user.click(QStringLiteral("BitBtnNewContact"));
        m_user.typeInto(QStringLiteral("DBEditName"), name);
        if (chance(15)) {
            m_user.click(QStringLiteral("BitBtnCancelContact"));
            return;
        }
        m_user.click(QStringLiteral("BitBtnNewContact"));
        m_model.contacts[name] = {};
        const bool inGroup = m_model.mode == WalkModel::Mode::GroupView;
        // In group view the new row joins Friends, so it is accepted and shown like the others.
        m_model.shown.insert(m_model.addRow(name, inGroup ? FriendsValue : QString()));
    }
    void typeInto(const QString& field, const QString& text)
    {
        // The text is added to what the field holds. A quarter of the edits are cancelled, and the
        // model then stays as it was.
        const int key = pickShown();
        m_user.typeInto(field, text);
        if (chance(25)) {
            m_user.click(QStringLiteral("BitBtnCancelContact"));
            return;
        }
        m_user.validate();
        ModelContact& contact = contactOf(key);
        (field == QLatin1String("DBEditPhoneHome") ? contact.phoneHome : contact.observations) +=
            text;
    }
    void rename()
    {
        // The old name goes into m_renamedFrom so that later searches can look for a name no
        // contact has any more. All of the contact's rows take the new name.
        const int key = pickShown();
        const QString name = QStringLiteral("Wa%1x").arg(++m_named);
        m_user.clearText(QStringLiteral("DBEditName"));
        m_user.typeInto(QStringLiteral("DBEditName"), name);
        if (chance(25)) {
            m_user.click(QStringLiteral("BitBtnCancelContact"));
            return;
        }
        m_user.validate();
        // A contact shown stays shown under its new name until the next search decides.
        const QString old = m_model.rows.at(key).name;
        m_renamedFrom << old;
        // Copied before the old entry is erased, since the erase destroys it.
        m_model.contacts[name] = m_model.contacts[old];
        m_model.contacts.erase(old);
        for (auto& [other, row] : m_model.rows)
            if (row.name == old)
                row.name = name;
    }
    void pickDate()
    {
        ModelContact& contact = contactOf(pickShown());
        // The calendar moves 0 to 3 days from the contact's stored day, or from today if it has
        // none. For example, a day of today+1 moved by 2 gives today+3.
        const int days = int(m_random.bounded(4));
        const QDate from =
            contact.day ? DayNumber::toDate(double(contact.day)) : QDate::currentDate();
        m_user.pickInCalendar(QStringLiteral("DateTimePickerDate"), days);
        contact.day = qint64(DayNumber::fromDate(from.addDays(days)));
    }
    void clearDate()
    {
        ModelContact& contact = contactOf(pickShown());
        m_user.click(QStringLiteral("ButtonClearDate"));
        contact.day = 0;
    }
    void deleteShown()
    {
        // Deletes with one of two buttons, each chosen half the time. Either way the model removes
        // the row.
        const int key = pickShown();
        if (chance(50)) {
            m_user.click(QStringLiteral("BitBtnCancelContact"));
        } else {
            m_user.showPage(QStringLiteral("TabSheetOne"));
            m_user.click(QStringLiteral("BitBtnCancelContact2"));
        }
        m_model.removeRow(key);
    }
    // Typing a group's name that exists turns group view on, which searches again.
    void nameGroup()
    {
        m_user.showPage(QStringLiteral("TabSheetAlbums"));
        m_user.clearText(QStringLiteral("ComboBoxAlbums"));
        m_user.typeInto(QStringLiteral("ComboBoxAlbums"), Friends);
        if (groupViewOn())
            switchMode(WalkModel::Mode::GroupView);
    }
    void toggleGroupView()
    {
        m_user.showPage(QStringLiteral("TabSheetAlbums"));
        m_user.click(QStringLiteral("CheckBoxShowAlbum"));
        // Reads the checkbox after the click rather than assuming that it flipped.
        switchMode(groupViewOn() ? WalkModel::Mode::GroupView : WalkModel::Mode::AllContacts);
    }
    bool groupViewOn()
    {
        return m_user.control<QCheckBox>(QStringLiteral("CheckBoxShowAlbum"))->isChecked();
    }
    void switchMode(WalkModel::Mode mode)
    {
        m_model.mode = mode;
        m_model.search();
    }
    // "Selected" joins the group, or in group view removes from it.
    void joinOrRemove()
    {
        const int key = pickShown();
        m_user.showPage(QStringLiteral("TabSheetAlbums"));
        m_user.click(QStringLiteral("BitBtnAddSelectedToAlbum"));
        // In group view the row leaves the group and drops out of sight. Otherwise a new Friends
        // row is added, but not shown, because the contact already shows through an earlier row.
        if (m_model.mode == WalkModel::Mode::GroupView)
            m_model.removeRow(key);
        else
            m_model.addRow(m_model.rows.at(key).name, FriendsValue);
    }
    // Two panels of the "Small" grid trade their contacts and groups.
    void dragPanel()
    {
        m_user.showView(QStringLiteral("TabSheetView2"));
        const QList<int> shown = m_model.shownKeys();
        // Only panels in sight can be dragged. Their indexes are view rows, which are mapped to
        // model keys through shown.
        const QList<int> inSight = m_user.rowsInSight();
        if (inSight.size() < 2)
            return;
        const int from = inSight[m_random.bounded(int(inSight.size()))];
        int to = from;
        while (to == from)
            to = inSight[m_random.bounded(int(inSight.size()))];
        m_user.dragPanel(from, to);
        // Swapping the row values keeps the keys, so each position now holds the other panel's
        // contact and group.
        std::swap(m_model.rows.at(shown[from]), m_model.rows.at(shown[to]));
    }
    // A small ';' file of new contacts, each with a home phone, filed in the file's group.
    void importFile()
    {
        const QString fileName = QStringLiteral("walk%1.csv").arg(++m_imported);
        QByteArray text = "Name;Phone (home)\r\n";
        QStringList names;
        // i starts at 0 to 2 and counts down to 0, giving one to three contacts. The phone is the
        // counter, so Wa12x carries phone 12, which mid(2).chopped(1) recovers.
        for (int i = int(m_random.bounded(3)); i >= 0; --i) {
            names << QStringLiteral("Wa%1x").arg(++m_named);
            text += names.last().toUtf8() + ";" + QByteArray::number(m_named) + "\r\n";
        }
        const QString path = m_user.home.filePath(fileName);
        QFile file(path);
        // If the file cannot be written, the step fails before the model is touched.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return QTest::qFail("the import file cannot be written", __FILE__, __LINE__);
        file.close();
        m_user.importTextFile(path);
        for (const QString& name : std::as_const(names)) {
            m_model.contacts[name] = {name.mid(2).chopped(1), {}, 0};
            // Imported rows join a group named after the file.
            m_model.addRow(name, QStringLiteral("GROUP:\\") + fileName);
        }
        // Searched again so that the new contacts count as shown in the all-contacts mode this
        // action needs.
        m_model.search();
    }
    void search()
    {
        // Mostly a contact's name; otherwise a name no contact has, or has had.
        QString name = QStringLiteral("nobody");
        if (!m_model.contacts.empty() && chance(70)) {
            auto it = m_model.contacts.begin();
            std::advance(it, m_random.bounded(int(m_model.contacts.size())));
            name = it->first;
        } else if (!m_renamedFrom.isEmpty() && chance(50)) {
            name = m_renamedFrom[m_random.bounded(int(m_renamedFrom.size()))];
        }
        m_user.showPage(QStringLiteral("TabSheetSearch"));
        m_user.typeInto(QStringLiteral("EditSearchName"), name);
        // Stored before switchMode, because the search it runs compares rows with this name.
        m_model.searchedName = name;
        switchMode(WalkModel::Mode::SearchView);
    }
    void clearSearch()
    {
        m_user.showPage(QStringLiteral("TabSheetSearch"));
        m_user.clearText(QStringLiteral("EditSearchName"));
        switchMode(WalkModel::Mode::AllContacts);
    }
    void switchView()
    {
        // Only the view changes; the model's rows and its shown set stay as they are.
        static const char* pages[] = {"TabSheetView1",      "TabSheetListPhotos",
                                      "TabSheetEmailsList", "TabSheetViewRename",
                                      "TabSheetView2",      "TabSheetView3"};
        m_user.showView(QLatin1String(pages[m_random.bounded(6)]));
    }
    void restart()
    {
        m_user.restart();
        // After a restart, the model goes back to the all-contacts mode and searches again.
        switchMode(WalkModel::Mode::AllContacts);
    }

    static QString describe(const std::map<QString, ModelContact>& contacts)
    {
        // Writes name[phone|notes|day] for each contact, in name order.
        QStringList parts;
        for (const auto& [name, c] : contacts)
            parts
                << QStringLiteral("%1[%2|%3|%4]").arg(name, c.phoneHome, c.observations).arg(c.day);
        return parts.join(QLatin1Char(' '));
    }
    void fail(const QString& what)
    {
        // Adds the whole step log to the message, so a failure can be followed back to its steps.
        QTest::qFail(
            qPrintable(what + QStringLiteral("\nsteps: ") + m_log.join(QStringLiteral(", "))),
            __FILE__, __LINE__);
    }

    UserSession& m_user;
    QRandomGenerator m_random;
    WalkModel m_model;
    QStringList m_log;
    // Counts per action name, kept sorted by the map for the summary.
    QMap<QString, int> m_taken;
    // The counter behind every Wa…x name, shared by add, rename and import, so that no name
    // repeats.
    int m_named = 0;
    int m_imported = 0;
    QStringList m_renamedFrom;
};

QList<quint32> walkSeeds()
{
    // Seeds are separated by spaces. Empty parts from repeated spaces are skipped, and a part that
    // is not a number gives seed 0 through toUInt. With no variable set, seeds 1 to 6 are used.
    const QByteArray given = qgetenv("VELTRANO_WALK_SEEDS");
    if (given.isEmpty())
        return {1, 2, 3, 4, 5, 6};
    QList<quint32> seeds;
    for (const QByteArray& seed : given.split(' '))
        if (!seed.isEmpty())
            seeds << seed.toUInt();
    return seeds;
}

} // namespace

class TestUserWalk : public QObject {
    Q_OBJECT

private slots:
    void walkKeepsFilesViewsAndPageInStep_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : walkSeeds())
            QTest::addRow("seed %u", seed) << seed;
    }
    void walkKeepsFilesViewsAndPageInStep()
    {
        QFETCH(quint32, seed);
        // A step count that is unset, zero or negative falls back to 400.
        const int steps = qEnvironmentVariableIntValue("VELTRANO_WALK_STEPS") > 0
                              ? qEnvironmentVariableIntValue("VELTRANO_WALK_STEPS")
                              : 400;
        UserSession user;
        user.start();
        Walk walk(user, seed);
        // Stops at the first failed check; after a failure, the seed to replay it with is printed.
        for (int step = 1; step <= steps && !QTest::currentTestFailed(); ++step) {
            walk.step(step);
            walk.check();
        }
        if (QTest::currentTestFailed())
            qWarning("walk seed %u failed; replay with VELTRANO_WALK_SEEDS=%u", seed, seed);
        else
            qInfo("walk seed %u, %d steps: %s", seed, steps, qPrintable(walk.summary()));
    }
};

QTEST_MAIN(TestUserWalk)
#include "tst_UserWalk.moc"
