#pragma once

#include <QList>
#include <QString>

// One entry of a list answer: what is shown, and a fixed-column record the user never sees.
struct ServiceEntry {
    QString display;
    QString hidden;

    // Columns 1 to 8: a field name such as "Name" or "Image", without blanks at both ends.
    QString key() const { return hidden.mid(0, 8).trimmed(); }
    // Columns 9 to 44: the object's identifier on the service.
    QString objectId() const { return hidden.mid(8, 36); }
    // Columns 45 to 80: the object's UID (a contact's own UID; a group's or message's id).
    QString uid() const { return hidden.mid(44, 36); }

    bool operator==(const ServiceEntry&) const = default;
};

// Reads a list answer: after the first "Array(" one quoted line per hidden text, after the
// second one quoted line per display text, entry by entry. A truncated or malformed answer
// gives what could be read; an answer without "Array(" or line breaks gives no entries.
QList<ServiceEntry> ParseServiceList(const QString& answer);

// A folder list answer split into contact groups ("Family (contacts)") and folders.
struct OnlineFolders {
    struct Item {
        QString name;
        QString id; // columns 45 to 80 of the entry's hidden text
        bool operator==(const Item&) const = default;
    };
    QList<Item> groups;
    QList<Item> folders;
};
OnlineFolders readOnlineFolders(const QString& answer);
