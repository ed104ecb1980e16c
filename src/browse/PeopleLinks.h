#pragma once

#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>

class ContactTables;
class Table;

// An entry of the Search page's people list: the item's type upper-cased, " - " and its name,
// with the item's key and e-mail address.
struct PeopleSearchEntry {
    QString text;
    qint64 order = 0;
    QString email;
};

// The people, places and events and the links from contacts to them: the handlers of both
// tables, the entries of the Search page's people list and linking the current contact.
class PeopleLinks {
public:
    explicit PeopleLinks(ContactTables& tables);

    // Installs the record filters, the new-row defaults and the save-error handlers; the link
    // table then shows the current contact's links only.
    void install();

    // The type a new item gets: the people window's "Type of new records".
    std::function<QString()> newItemType;
    // A text the Search page's people list does not hold yet.
    std::function<void(const PeopleSearchEntry&)> searchEntryAdded;

    // The list text of an item. Each named item is listed as the people table's filter first
    // looks at it; entries stay while the program runs, also when their item is renamed or
    // deleted.
    static QString searchText(const QString& type, const QString& name);

    // Links the current contact to an item: the one named so (created with that type when
    // there is none) when `findByName`, or else the people table's current one. A contact is
    // linked to an item at most once. Answers whether the contact is linked now.
    bool LinkContactTo(const QString& name, const QString& type, bool findByName);

    // The current contact's key, or -1 while none is shown or it is being added.
    qint64 currentContact() const;

private:
    void installPeopleHandlers();
    void installLinkHandlers();
    void listItem(const Table& people);
    // Moves to the first visible row whose field holds the values; answers whether found.
    static bool moveToRow(Table& table, const QStringList& fields, const QVariantList& values);
    bool moveToOrCreateItem(const QString& name, const QString& type);
    void linkCurrentItem(qint64 contact);

    ContactTables& m_tables;
    const int m_ordemField;
    qint64 m_shownContact = -1; // whose links the link table shows
    QSet<QString> m_listedTexts;
};
