#pragma once

#include "Contact.h"
#include "KnownLayouts.h"

#include <QStringList>
#include <vector>

// How a source's columns fill the contact of each row, from the targets chosen for them
// (positions in ImportTargets()). A column whose target is still the one proposed for a known
// header set keeps that set's role: its label, its address, its part of a date. A column the
// user sent elsewhere goes where they chose.
class ImportPlan {
public:
    ImportPlan(const QStringList& columns, const std::vector<int>& targets);

    // Whether rows can have a name: a column goes to Name or to a part of it.
    bool givesNames() const;

    // The contact one row gives. With `append`, the texts of chosen columns that go to one
    // field are joined with a space; otherwise later columns replace earlier ones. A date that
    // cannot be read is left out and its column added to `unread`. A row with no Name but some
    // of its parts is named as the contact page names it.
    Contact contactOf(const QStringList& cells, bool append, std::vector<qsizetype>& unread) const;

private:
    struct Step {
        qsizetype column;
        int target;
        std::optional<ColumnRole> role; // none for a column going where the user chose
    };
    // The first address of a known header set that the row fills, 0 when none.
    int addressOf(const QStringList& cells) const;
    static void takeChosen(Contact& contact, const Step& step, const QString& cell, bool append,
                           std::vector<qsizetype>& unread);

    std::vector<Step> m_steps;
};
