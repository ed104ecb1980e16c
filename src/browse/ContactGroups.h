#pragma once

#include <QString>

class ContactLifecycle;
class ContactSearch;
class ContactTables;

// The value a group's membership rows carry in `Group`: online groups keep their whole name,
// local ones are "GROUP:\" followed by the name.
QString GroupValue(const QString& name);

// Links the contact of the current membership row to the group with that stored value by a
// row of its own, then returns to the row that was current; answers whether it did.
bool JoinToGroup(ContactTables& tables, ContactLifecycle& lifecycle, const QString& groupValue);

// The membership rows with the keys `first` and `second` trade their contacts and groups, so
// the two contacts swap places in the views; ends on the row `second`. Answers whether both
// rows were saved.
bool SwapMembershipRows(ContactTables& tables, ContactLifecycle& lifecycle, ContactSearch& search,
                        qint64 first, qint64 second);
