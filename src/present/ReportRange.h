#pragma once

// Which rows of the view a report prints, as the Print page's "all", "selected", "to cursor"
// and "from cursor" choices say.
enum class WhichToPrint { All, Selected, ToCursor, FromCursor };

// First and last position in the search result; a row is printed when its position is not
// after `last`. "all" and "from cursor" run to the number of entries, one past the end.
struct PrintRange {
    int first = 0;
    int last = 0;
    bool operator==(const PrintRange&) const = default;
};

// `cursor` is the current row's position in the search result, `count` its number of entries.
PrintRange printRange(WhichToPrint which, int cursor, int count);
