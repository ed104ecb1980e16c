#pragma once

#include "Clock.h"
#include "ContactLifecycle.h"
#include "ContactSearch.h"
#include "ContactSnapshot.h"
#include "ContactTables.h"

// The tables of one data directory with the contact rules installed, start-up over: what an
// import works on in the program, without a window. Benchmarks and the processes tests start
// work on it.
struct ContactsWithRules {
    explicit ContactsWithRules(const QString& directory);
    ~ContactsWithRules() { tables.closeAll(); }

    // Keeps the reason of the last save the table file refused.
    class NoView : public ContactLifecycleView {
    public:
        QString refusal;

    private:
        void setContactCaptions(const QString&, const QString&) override {}
        void saveRefused(const QString& reason) override { refusal = reason; }
    };

    ContactTables tables;
    ContactSnapshots snapshots;
    ContactSearch search{snapshots};
    NoView view;
    int saveCounter = 0;
    SystemClock clock;
    ContactLifecycle lifecycle{tables, snapshots, search, clock, saveCounter};
};
