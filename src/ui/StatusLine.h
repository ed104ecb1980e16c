#pragma once

#include <QString>

// Which rows the views show: one group's, the search's, or every contact once; and the group
// box's text, the group the Groups page's buttons join to or remove from.
struct ViewMode {
    bool groupView = false;
    QString groupText;
    bool searchView = false;
    bool indexing = false; // the search index is still being built
};

// The main window's caption as the status line: where the current row stands among the
// results, which filter applies, whether the Groups page's buttons join or remove, and whether
// searches still wait for the index.
QString StatusLineCaption(int resultCount, int scrollPosition, const ViewMode& mode);
