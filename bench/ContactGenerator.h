#pragma once

#include <QString>
#include <functional>

class ContactTables;

// Fills contact tables with deterministic synthetic contacts: names, phones, addresses,
// e-mails, groups and, for every n-th contact, a picture with its icon.
struct GeneratorOptions {
    int contacts = 1000;
    int extraMembershipEvery = 2; // every n-th contact is also in a group
    int pictureEvery = 2; // every n-th contact has a picture; 0 for none
    quint32 seed = 20261213;
};

void generateContacts(ContactTables& tables, const GeneratorOptions& options,
                      const std::function<void(int done)>& progress = {});
