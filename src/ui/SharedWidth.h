#pragma once

#include <QSizePolicy>
#include <QWidget>

// A control that takes its share of whatever width its row has, down to a readable minimum,
// instead of asking for the width its own text would like. Pages built of such controls are
// as wide in one language as in the other and leave the views their room on a small screen.
inline void shareWidth(QWidget* control, int minimumWidth = 72)
{
    control->setSizePolicy(QSizePolicy::Ignored, control->sizePolicy().verticalPolicy());
    control->setMinimumWidth(minimumWidth);
}
