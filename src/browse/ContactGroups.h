#pragma once

#include <QString>
#include <functional>

class ContactLifecycle;
class ContactTables;

// The value a group's membership rows carry in `Group`: online groups keep their whole name,
// local ones are "GROUP:\" followed by the name.
QString GroupValue(const QString& name);

// Links the contact of the current membership row to the group with that stored value by a
// row of its own, then returns to the row that was current; answers whether it did.
bool JoinToGroup(ContactTables& tables, ContactLifecycle& lifecycle, const QString& groupValue);

// Walks the shown rows from the first up to the current one, or from the last back to it,
// joining each row's contact to a group through `joinCurrent`, until it answers false or
// `goOn`, asked after every hundred contacts, does. Returns to the row that was current. A
// table error ends the walk and reaches the caller.
void JoinShownRows(ContactTables& tables, bool fromCursor, const std::function<bool()>& joinCurrent,
                   const std::function<bool(int joined)>& goOn);

// The membership rows with the keys `first` and `second` trade their contacts and groups, so
// the two contacts swap places in the views; ends on the row `second`. Answers whether both
// rows were saved.
bool SwapMembershipRows(ContactTables& tables, ContactLifecycle& lifecycle, qint64 first,
                        qint64 second);
