#pragma once

#include "Clock.h"
#include "ContactLifecycle.h"
#include "ContactSearch.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"

// The tables of one data directory with the contact rules installed, start-up over: what an
// import works on in the program, without a window.
struct ContactsWithRules {
    explicit ContactsWithRules(const QString& directory);
    ~ContactsWithRules() { tables.closeAll(); }

    class NoView : public ContactLifecycleView {
        void setContactCaptions(const QString&, const QString&) override {}
    };

    ContactTables tables;
    ContactSnapshots snapshots;
    ContactSearch search{snapshots};
    NoView view;
    int saveCounter = 0;
    SystemClock clock;
    ContactLifecycle lifecycle{tables, snapshots, search, clock, saveCounter};
};
