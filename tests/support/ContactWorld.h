#pragma once

#include "ContactHome.h"
#include "ContactLifecycle.h"
#include "ContactRules.h"
#include "ContactSnapshot.h"
#include "FixedClock.h"

// Stands for the main window: records the captions the rules show and gives the group shown
// in group view and the criteria of the next search.
struct RecordingView : ContactLifecycleView {
    QStringList captions;
    QString group; // null: no group view
    SearchCriteria criteria;

    void setContactCaptions(const QString& add, const QString& remove) override
    {
        captions = {add, remove};
    }
    QString shownGroup() const override { return group; }
    SearchCriteria searchCriteria() const override { return criteria; }
};

// The contact tables of a fresh program directory with the contact rules installed and
// start-up over, as the running program has them.
class ContactWorld : public ContactHome {
public:
    FixedClock clock;
    int saveCounter = 0;
    ContactSnapshots snapshots;
    ContactSearch search{snapshots};
    ContactLifecycle lifecycle{tables, snapshots, search, clock, saveCounter};
    RecordingView view;

    ContactWorld();
    ~ContactWorld();

    qint64 add(const NewContact& contact) { return addThroughRules(tables, lifecycle, contact); }
    bool join(qint64 contact, const QString& group)
    {
        return joinThroughRules(tables, lifecycle, contact, group);
    }
};
