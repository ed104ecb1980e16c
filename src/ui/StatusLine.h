#pragma once

#include <QString>

// Which rows the views show: one group's, the search's, or every contact once.
struct ViewMode {
    bool groupView = false;
    QString groupText;
    bool searchView = false;
};

// The main window's caption as the status line: where the current row stands among the
// results and which filter applies.
QString StatusLineCaption(int resultCount, int scrollPosition, const ViewMode& mode);
