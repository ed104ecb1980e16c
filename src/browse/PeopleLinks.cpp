/*
 * Installs handlers on the people table and on the contact-to-item link table, and links the
 * current contact to an item. The people filter accepts every row but is used to report each new
 * list text once to the Search page. The link filter admits only the links of the contact captured
 * when the table opens. Both save-error handlers log, cancel the edit and move back to the stored
 * row matching the refused one; LinkContactTo finds or creates the item, adds a link when none
 * exists and confirms it by moving onto it.
 */
#include "PeopleLinks.h"

#include "BrowseLog.h"
#include "ContactTables.h"

namespace {

const QString OrderField = QStringLiteral("Order");
const QString NameField = QStringLiteral("Name");
const QString TipoField = QStringLiteral("Tipo");
const QString EmailField = QStringLiteral("Email");
const QString OrderPhotosField = QStringLiteral("OrderPhotos");
const QString OrderPeopleField = QStringLiteral("OrderPeople");

void cancelQuietly(Table& table)
{
    try {
        table.cancel();
    } catch (const TableError& error) {
        // A failed cancel is only logged so that the save-error handler can still return Abort.
        qCWarning(lcBrowse) << "A refused save could not be cancelled:" << error.message();
    }
}

} // namespace

// The photo table's "Ordem" position is looked up once here; currentContact reads the key by that
// position.
PeopleLinks::PeopleLinks(ContactTables& tables)
    : m_tables(tables), m_ordemField(tables.ClientDataSetPhotos.fieldIndex(QStringLiteral("Ordem")))
{
}

QString PeopleLinks::searchText(const QString& type, const QString& name)
{
    // e.g. type "person" and name "Ann" give "PERSON - Ann".
    return type.toUpper() + QStringLiteral(" - ") + name;
}

void PeopleLinks::install()
{
    installPeopleHandlers();
    installLinkHandlers();
}

void PeopleLinks::installPeopleHandlers()
{
    Table& people = m_tables.ClientDataSetPeople;
    // Every item shows; an item the Search page does not list yet joins its list on the way.
    people.setOnFilterRecord([this](Table& t) {
        listItem(t);
        return true;
    });
    people.setFiltered(true);
    people.afterInsert = [this](Table& t) {
        t.setString(TipoField, newItemType ? newItemType() : QStringLiteral("People"));
    };
    // A refused item goes back to the stored one of that name; the user sees it revert.
    people.onPostError = [this](Table& t, const TableError& error) {
        qCWarning(lcBrowse) << "An item could not be saved:" << error.message();
        // The name is read before cancelling, which discards the edited values; when no stored row
        // has that name the cursor stays where cancel leaves it.
        const QString name = t.asString(NameField);
        cancelQuietly(t);
        moveToRow(t, {NameField}, {name});
        return PostErrorAction::Abort;
    };
}

void PeopleLinks::installLinkHandlers()
{
    Table& links = m_tables.ClientDataSetPhotosPeople;
    // Every move to another contact reopens the table, which takes that contact; the filter
    // then runs for every link, so it reads the row's field by position.
    links.beforeOpen = [this](Table&) { m_shownContact = currentContact(); };
    const int orderPhotos = links.fieldIndex(OrderPhotosField);
    links.setOnFilterRecord([this, orderPhotos](Table& t) {
        return t.value(orderPhotos).toLongLong() == m_shownContact;
    });
    links.setFiltered(true);
    links.afterInsert = [this](Table& t) {
        t.setInteger(OrderPhotosField, currentContact());
        const Table& people = m_tables.ClientDataSetPeople;
        // The item key is set only when the people table has a current row; otherwise the link
        // gets its contact alone.
        if (people.isActive() && !people.isEmpty())
            t.setInteger(OrderPeopleField, people.asInteger(OrderField));
    };
    links.onPostError = [](Table& t, const TableError& error) {
        qCWarning(lcBrowse) << "A link could not be saved:" << error.message();
        // Both keys are read before the cancel so the cursor can return to the stored link with
        // that pair.
        const QVariantList values = {t.value(OrderPhotosField), t.value(OrderPeopleField)};
        cancelQuietly(t);
        moveToRow(t, {OrderPhotosField, OrderPeopleField}, values);
        return PostErrorAction::Abort;
    };
}

qint64 PeopleLinks::currentContact() const
{
    const Table& photos = m_tables.ClientDataSetPhotos;
    const Table& memberships = m_tables.ClientDataSetNamesGroups;
    if (!photos.isActive() || photos.state() == TableState::Insert || photos.isEmpty() ||
        !memberships.isActive() || memberships.isEmpty())
        return -1;
    return photos.value(m_ordemField).toLongLong();
}

void PeopleLinks::listItem(const Table& people)
{
    const QString name = people.asString(NameField);
    if (name.isEmpty())
        return;
    const QString text = searchText(people.asString(TipoField), name);
    // Texts already seen are skipped; a text is recorded even when no callback is set, so it is
    // not reported later.
    if (m_listedTexts.contains(text))
        return;
    m_listedTexts.insert(text);
    if (searchEntryAdded)
        searchEntryAdded({text, people.asInteger(OrderField), people.asString(EmailField)});
}

bool PeopleLinks::moveToRow(Table& table, const QStringList& fields, const QVariantList& values)
{
    QList<int> indexes;
    for (const QString& field : fields)
        indexes << table.fieldIndex(field);
    for (int position = 0; position < table.recordCount(); ++position) {
        bool equal = true;
        // Values compare as strings, so a qint64 key 42 matches a field holding "42"; the first
        // matching row wins.
        for (int i = 0; i < indexes.size() && equal; ++i)
            equal = table.valueAt(position, indexes[i]).toString() == values[i].toString();
        if (equal) {
            // Record numbers start at 1.
            table.setRecNo(position + 1);
            return true;
        }
    }
    return false;
}

bool PeopleLinks::moveToOrCreateItem(const QString& name, const QString& type)
{
    Table& people = m_tables.ClientDataSetPeople;
    if (moveToRow(people, {NameField}, {name}))
        return true;
    people.append();
    people.setString(NameField, name);
    people.setString(TipoField, type);
    people.post();
    // Success is read from the table after post rather than from post itself: a refused save goes
    // through onPostError, which cancels and moves the cursor, so the table must be browsing on a
    // row with the new name.
    return people.state() == TableState::Browse && people.asString(NameField) == name;
}

void PeopleLinks::linkCurrentItem(qint64 contact)
{
    Table& people = m_tables.ClientDataSetPeople;
    Table& links = m_tables.ClientDataSetPhotosPeople;
    const qint64 item = people.asInteger(OrderField);
    // Only the item key is compared: the link table shows the current contact's links only, so a
    // row with that item means the contact is already linked.
    if (moveToRow(links, {OrderPeopleField}, {item}))
        return;
    links.append();
    links.setInteger(OrderPhotosField, contact);
    links.setInteger(OrderPeopleField, item);
    links.post();
}

bool PeopleLinks::LinkContactTo(const QString& name, const QString& type, bool findByName)
{
    Table& people = m_tables.ClientDataSetPeople;
    Table& links = m_tables.ClientDataSetPhotosPeople;
    const qint64 contact = currentContact();
    if (contact < 0 || !people.isActive() || !links.isActive())
        return false;
    try {
        if (findByName) {
            if (!moveToOrCreateItem(name, type))
                return false;
        } else if (people.isEmpty()) {
            return false;
        }
        linkCurrentItem(contact);
        // The closing search both confirms that the link exists and leaves the link table on it.
        return moveToRow(links, {OrderPeopleField}, {people.asInteger(OrderField)});
    } catch (const TableError& error) {
        qCWarning(lcBrowse) << "The contact could not be linked to" << name << ":"
                            << error.message();
        // Both tables are cancelled so neither stays in the middle of an edit.
        cancelQuietly(people);
        cancelQuietly(links);
        return false;
    }
}
