#pragma once

#include "StatusLine.h"

// What the views ask of the window around them, as they write the status line and open
// their context menu.
class ViewsHost {
public:
    // The search and group view the window is in.
    virtual ViewMode viewMode() const = 0;
    // Whether the Contact page shows beside the views.
    virtual bool contactPageBeside() const = 0;

protected:
    ~ViewsHost() = default;
};
