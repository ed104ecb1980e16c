#pragma once

#include <QString>

// The small record attached to entries of the program's keyed lists:
// a first text, an integer and a second text, in that order.
struct TmeuStringTobject {
    QString text1;
    int number = 0;
    QString text2;
};
