#pragma once

#include "ReportLayout.h"
#include "ReportRange.h"
#include "ReportRenderer.h"

#include <QString>

class ContactLifecycle;
class ContactSearch;
class ContactTables;
class QPagedPaintDevice;

// Prints the rows of the view through a report layout. The report walks the membership table
// itself, in view order, from the first row of the range; each printed row's contact is the
// current contact while the row is drawn, and its picture is in the row picture file. The
// current row is the one it was once the run ends.
class ContactReport {
public:
    ContactReport(ContactTables& tables, ContactSearch& search, ContactLifecycle& lifecycle);

    // Where each printed row's picture is written.
    QString rowPictureFile;

    // Remembers the current row and works out the range; pending edits are saved first.
    // Answers a translated error when the run cannot start.
    QString begin(WhichToPrint which);
    // Draws the range onto the device, from its first row; may run more than once (a preview
    // draws again when its page set-up changes). Answers the number of pages, 0 on failure.
    int draw(const ReportLayout& layout, QPagedPaintDevice& device,
             const PageStarted& pageStarted = {});
    // Back to the row that was current, with its contact.
    void end();

    PrintRange range() const { return m_range; }
    int rowsDrawn() const { return m_rowsDrawn; }

private:
    void goToFirstRow();

    ContactTables& m_tables;
    ContactSearch& m_search;
    ContactLifecycle& m_lifecycle;
    PrintRange m_range;
    int m_cursor = -1;
    qint64 m_currentOrder = -1;
    int m_rowsDrawn = 0;
};
