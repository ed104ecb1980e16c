#include "DayNumber.h"
#include "UserSession.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QMap>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <map>

// A seeded random walk of a user through the main window, checked after every step against a
// plain model of which contacts and membership rows must exist with which values.
//
//   VELTRANO_WALK_SEEDS="7 8"  VELTRANO_WALK_STEPS=5000  tst_UserWalk
//
// replays or lengthens a walk; a failing walk prints its seed, step and the steps before.
namespace {

const QString Friends = QStringLiteral("Friends");
const QString FriendsValue = QStringLiteral("GROUP:\\Friends");

struct ModelContact {
    QString phoneHome;
    QString observations;
    qint64 day = 0;
    bool operator==(const ModelContact&) const = default;
};

// What must be stored, and which rows the views must show.
struct WalkModel {
    enum class Mode { AllContacts, GroupView, SearchView };

    std::map<QString, ModelContact> contacts; // by name; the walk's names are unique
    QList<std::pair<QString, QString>> rows;  // contact name and group, oldest first
    Mode mode = Mode::AllContacts;
    QString searchedName;

    QStringList expectedShown() const
    {
        QStringList names;
        for (const auto& [name, contact] : contacts) {
            const bool shown =
                mode == Mode::AllContacts || (mode == Mode::SearchView && name == searchedName) ||
                (mode == Mode::GroupView && rows.contains(std::pair(name, FriendsValue)));
            if (shown)
                names << name;
        }
        return names;
    }
    // The row a deletion takes: the group's in group view, otherwise the one that shows the
    // contact, its oldest.
    void removeShownRow(const QString& name)
    {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].first == name &&
                (mode != Mode::GroupView || rows[i].second == FriendsValue)) {
                rows.removeAt(i);
                break;
            }
        }
        bool kept = false;
        for (const auto& row : std::as_const(rows))
            kept = kept || row.first == name;
        if (!kept)
            contacts.erase(name);
    }
};

class Walk {
public:
    Walk(UserSession& user, quint32 seed) : m_user(user), m_random(seed) {}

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
        if (QTest::currentTestFailed())
            return;
        const StoredContacts stored = m_user.stored();
        std::map<QString, ModelContact> storedContacts;
        for (const StoredContact& contact : stored.contacts)
            storedContacts[contact.name] = {contact.phoneHome, contact.observations, contact.day};
        QList<std::pair<QString, QString>> storedRows;
        for (const StoredMembership& row : stored.memberships)
            storedRows << std::pair(stored.contacts.value(row.contact).name, row.group);
        if (storedContacts != m_model.contacts)
            return fail(QStringLiteral("the contacts file differs: %1 stored, %2 expected")
                            .arg(describe(storedContacts), describe(m_model.contacts)));
        if (storedRows != m_model.rows)
            return fail(QStringLiteral("the membership file differs"));
        QStringList shown = m_user.shownNames();
        const int duplicates = int(shown.size() - QSet<QString>(shown.begin(), shown.end()).size());
        shown.sort();
        if (duplicates > 0 || shown != m_model.expectedShown())
            return fail(QStringLiteral("the view shows %1 instead of %2")
                            .arg(shown.join(QLatin1Char(',')),
                                 m_model.expectedShown().join(QLatin1Char(','))));
        if (shown.size() >= 3 && m_user.scrollBarMaximum() != shown.size() - 1)
            return fail(QStringLiteral("the scroll bar ends at %1").arg(m_user.scrollBarMaximum()));
        m_user.checkConsistency();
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
        const bool anyShown = !m_user.shownNames().isEmpty();
        std::vector<Action> actions{{"switch view", [this] { switchView(); }},
                                    {"restart", [this] { restart(); }}};
        // Adding outweighs deleting while there are few contacts, and deleting afterwards, so
        // that long walks stay among a few dozen contacts.
        const bool few = m_model.contacts.size() < 40;
        if (m_model.mode != Mode::SearchView) {
            for (int i = 0; i < (few ? 4 : 1); ++i)
                actions.push_back({"add", [this] { add(); }});
            actions.push_back({"name the group", [this] { nameGroup(); }});
        }
        if (anyShown) {
            actions.push_back({"type a phone", [this] {
                                   typeInto(QStringLiteral("DBEditPhoneHome"), QStringLiteral("5"));
                               }});
            actions.push_back({"type notes", [this] {
                                   typeInto(QStringLiteral("DBMemoObservations"),
                                            QStringLiteral("hi there"));
                               }});
            actions.push_back({"pick a date", [this] { pickDate(); }});
            actions.push_back({"clear the date", [this] { clearDate(); }});
            for (int i = 0; i < (few ? 1 : 3); ++i)
                actions.push_back({"delete", [this] { deleteShown(); }});
        }
        const bool groupNamed = m_user.text(QStringLiteral("ComboBoxAlbums")) == Friends;
        if (groupNamed && m_model.mode != Mode::SearchView)
            actions.push_back({"toggle group view", [this] { toggleGroupView(); }});
        if (groupNamed && anyShown && m_model.mode != Mode::SearchView)
            actions.push_back({"join or remove", [this] { joinOrRemove(); }});
        if (m_model.mode == Mode::AllContacts)
            actions.push_back({"search", [this] { search(); }});
        if (m_model.mode == Mode::SearchView)
            actions.push_back({"clear the search", [this] { clearSearch(); }});
        return actions;
    }

    QString pickShown()
    {
        const QStringList shown = m_user.shownNames();
        const QString name = shown.value(m_random.bounded(int(shown.size())));
        m_user.selectContact(name);
        m_user.showPage(QStringLiteral("TabSheetContactData"));
        return name;
    }
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

    void add()
    {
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
        m_model.rows << std::pair(name, m_model.mode == WalkModel::Mode::GroupView ? FriendsValue
                                                                                   : QString());
    }
    void typeInto(const QString& field, const QString& text)
    {
        const QString name = pickShown();
        m_user.typeInto(field, text);
        if (chance(25)) {
            m_user.click(QStringLiteral("BitBtnCancelContact"));
            return;
        }
        m_user.validate();
        ModelContact& contact = m_model.contacts[name];
        (field == QLatin1String("DBEditPhoneHome") ? contact.phoneHome : contact.observations) +=
            text;
    }
    void pickDate()
    {
        const QString name = pickShown();
        const int days = int(m_random.bounded(4));
        ModelContact& contact = m_model.contacts[name];
        const QDate from =
            contact.day ? DayNumber::toDate(double(contact.day)) : QDate::currentDate();
        m_user.pickInCalendar(QStringLiteral("DateTimePickerDate"), days);
        contact.day = qint64(DayNumber::fromDate(from.addDays(days)));
    }
    void clearDate()
    {
        const QString name = pickShown();
        m_user.click(QStringLiteral("ButtonClearDate"));
        m_model.contacts[name].day = 0;
    }
    void deleteShown()
    {
        const QString name = pickShown();
        if (chance(50)) {
            m_user.click(QStringLiteral("BitBtnCancelContact"));
        } else {
            m_user.showPage(QStringLiteral("TabSheetOne"));
            m_user.click(QStringLiteral("BitBtnCancelContact2"));
        }
        m_model.removeShownRow(name);
    }
    void nameGroup()
    {
        m_user.showPage(QStringLiteral("TabSheetAlbums"));
        m_user.clearText(QStringLiteral("ComboBoxAlbums"));
        m_user.typeInto(QStringLiteral("ComboBoxAlbums"), Friends);
        followGroupView();
    }
    void toggleGroupView()
    {
        m_user.showPage(QStringLiteral("TabSheetAlbums"));
        m_user.click(QStringLiteral("CheckBoxShowAlbum"));
        followGroupView();
    }
    void followGroupView()
    {
        const bool on = m_user.control<QCheckBox>(QStringLiteral("CheckBoxShowAlbum"))->isChecked();
        m_model.mode = on ? WalkModel::Mode::GroupView : WalkModel::Mode::AllContacts;
    }
    void joinOrRemove()
    {
        const QString chosen = pickShown();
        m_user.showPage(QStringLiteral("TabSheetAlbums"));
        m_user.click(QStringLiteral("BitBtnAddSelectedToAlbum"));
        if (m_model.mode == WalkModel::Mode::GroupView)
            m_model.removeShownRow(chosen);
        else
            m_model.rows << std::pair(chosen, FriendsValue);
    }
    void search()
    {
        const bool existing = !m_model.contacts.empty() && chance(70);
        auto it = m_model.contacts.begin();
        if (existing)
            std::advance(it, m_random.bounded(int(m_model.contacts.size())));
        const QString name = existing ? it->first : QStringLiteral("nobody");
        m_user.showPage(QStringLiteral("TabSheetSearch"));
        m_user.typeInto(QStringLiteral("EditSearchName"), name);
        m_model.mode = WalkModel::Mode::SearchView;
        m_model.searchedName = name;
    }
    void clearSearch()
    {
        m_user.showPage(QStringLiteral("TabSheetSearch"));
        m_user.clearText(QStringLiteral("EditSearchName"));
        m_model.mode = WalkModel::Mode::AllContacts;
    }
    void switchView()
    {
        static const char* pages[] = {"TabSheetView1",      "TabSheetListPhotos",
                                      "TabSheetEmailsList", "TabSheetViewRename",
                                      "TabSheetView2",      "TabSheetView3"};
        m_user.showView(QLatin1String(pages[m_random.bounded(6)]));
    }
    void restart()
    {
        m_user.restart();
        m_model.mode = WalkModel::Mode::AllContacts;
    }

    static QString describe(const std::map<QString, ModelContact>& contacts)
    {
        QStringList parts;
        for (const auto& [name, c] : contacts)
            parts
                << QStringLiteral("%1[%2|%3|%4]").arg(name, c.phoneHome, c.observations).arg(c.day);
        return parts.join(QLatin1Char(' '));
    }
    void fail(const QString& what)
    {
        QTest::qFail(
            qPrintable(what + QStringLiteral("\nsteps: ") + m_log.join(QStringLiteral(", "))),
            __FILE__, __LINE__);
    }

    UserSession& m_user;
    QRandomGenerator m_random;
    WalkModel m_model;
    QStringList m_log;
    QMap<QString, int> m_taken;
    int m_named = 0;
};

QList<quint32> walkSeeds()
{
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
        const int steps = qEnvironmentVariableIntValue("VELTRANO_WALK_STEPS") > 0
                              ? qEnvironmentVariableIntValue("VELTRANO_WALK_STEPS")
                              : 400;
        UserSession user;
        user.start();
        Walk walk(user, seed);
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
