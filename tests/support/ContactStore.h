#pragma once

#include "ContactHome.h"
#include "ContactSnapshot.h"
#include "NewContact.h"

// The contacts table's current row saved as a new contact, with no rules run; answers its key.
qint64 saveContact(Table& photos, const NewContact& contact);
// A membership row filing a contact into a folder or group, saved with no rules run.
void saveMembership(Table& memberships, qint64 contact, const QString& group);

// Contact tables written straight, below the contact rules: the membership table computes its
// contact columns from the snapshots, which follow each contact saved here.
class ContactStore : public ContactHome {
public:
    ContactSnapshots snapshots;

    ContactStore();

    // The contact, its snapshot and its membership rows (one plain row when it names none);
    // answers its key.
    qint64 add(const NewContact& contact);
};
