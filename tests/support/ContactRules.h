#pragma once

#include "NewContact.h"

class ContactLifecycle;
class ContactTables;

// Contacts put into the tables through the contact rules, as the Contact page's buttons do.

// Add, the fields filled in, Validate: the contact with its first membership row, then one
// more row for each further group it names. A contact that names no group gets the row the
// rules give it: the plain row, or the shown group's in group view. Answers its key.
qint64 addThroughRules(ContactTables& tables, ContactLifecycle& lifecycle,
                       const NewContact& contact);
// One more membership row for a saved contact, as joining it to a group makes; answers false,
// adding nothing, when there is no such contact.
bool joinThroughRules(ContactTables& tables, ContactLifecycle& lifecycle, qint64 contact,
                      const QString& group);
