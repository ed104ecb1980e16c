#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What a column of a known header set is: the target the window proposes for it and how its
// value joins the others of its row. A row's value in such a column fills its field only when
// an earlier column has not, and of a value holding several entries (" ::: ") only the first
// is taken.
struct ColumnRole {
    enum class DatePart { Whole, Year, Month, Day };

    int target = 0; // position in ImportTargets()
    // The column whose label ("* Home", "Work", "Mobile", "Home Fax") picks the field of this
    // column's value row by row; -1 when the target holds.
    qsizetype labelColumn = -1;
    // The address the column is part of, 1 for the first; 0 when none. A row takes the parts
    // of the first address it fills, so that two addresses are not mixed.
    int address = 0;
    // For a "Date" target, the part of the date the column holds.
    DatePart datePart = DatePart::Whole;
};

// The roles of the columns when the header is one this program knows: its own CSV export,
// and the CSV exports of the common mail programs and address books. Nothing for any other
// header, whose columns are proposed one by one from their names.
std::optional<std::vector<ColumnRole>> KnownLayoutRoles(const QStringList& columns);

// The target a labelled value goes to: a phone or an e-mail address by its label, or
// `target` when the label names no other kind.
int LabelledTarget(int target, const QString& label);

// The first entry of a value that holds several separated by " ::: ".
QString FirstEntry(const QString& value);
