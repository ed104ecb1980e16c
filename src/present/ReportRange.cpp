/*
 * Turns the Print page's choice into a row range. For example, with the cursor at 3 of 10 entries,
 * "to cursor" gives 0 to 3 and "from cursor" gives 3 to 10.
 */
#include "ReportRange.h"

PrintRange printRange(WhichToPrint which, int cursor, int count)
{
    switch (which) {
    case WhichToPrint::Selected:
        return {cursor, cursor};
    case WhichToPrint::ToCursor:
        return {0, cursor};
    case WhichToPrint::FromCursor:
        return {cursor, count};
    case WhichToPrint::All:
        break;
    }
    return {0, count};
}
