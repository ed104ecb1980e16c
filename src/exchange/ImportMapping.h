#pragma once

#include "Contact.h"

#include <QString>
#include <QStringList>
#include <vector>

// The contact fields a source column can go to, in the order of the target drop-down.
// Position 0 is "none"; "Code" takes the proposal for columns such as "Zip Code" so that it
// resolves to a field.
struct ImportTarget {
    const char* label;
    QString Contact::*text; // the text it fills; none for "none" and for "Date"
};
const std::vector<ImportTarget>& ImportTargets();
int ImportTargetPosition(const char* label); // -1 when there is no such target
// The labels as the drop-down shows them, translated.
QStringList ImportTargetLabels();

// The mapping of source columns to targets, one row per column, with the proposal made as
// the source is read.
class ImportMapping {
public:
    struct Row {
        QString columnName;
        int target = 0; // position in ImportTargets()
    };

    // One row per column of a new source, with its proposal: the field a column of a known
    // header set came from (KnownLayoutRoles), otherwise the target its name suggests.
    void propose(const QStringList& columns);

    std::vector<Row> rows;
    // Each column's target, in column order, as the import takes them.
    std::vector<int> targets() const;

private:
    // Adds the row for the next column with the target its name suggests.
    void ProposeTarget(const QString& columnName);
    // Empties the mapping before a new source is read.
    void clear();
    // The target the name suggests, by the first rule that matches; moves the address flag.
    int proposalFor(const QString& columnName);

    bool m_firstColumn = true;
    bool m_addressSeen = false;
};
