/*
 * Runs a report over the contacts in view order, in three calls. begin saves any pending edit,
 * remembers the current membership row and works out the print range. draw walks the membership
 * table from the range's first row and syncs each row's contact before reading its fields; it may
 * run more than once. end returns to the remembered row. Table errors end a step with a message or
 * a page count of zero instead of leaving it.
 */
#include "ContactReport.h"

#include "ContactFields.h"
#include "ContactLifecycle.h"
#include "ContactSearch.h"
#include "ContactTables.h"
#include "ControlsDetached.h"
#include "PresentLog.h"
#include "ReportRenderer.h"
#include "RowPicture.h"
#include "TranslateText.h"

namespace {

// The membership field whose value finds a row again and places it in the search result.
const QString OrderField = QStringLiteral("Order");

} // namespace

ContactReport::ContactReport(ContactTables& tables, ContactSearch& search,
                             ContactLifecycle& lifecycle)
    : m_tables(tables), m_search(search), m_lifecycle(lifecycle)
{
}

QString ContactReport::begin(WhichToPrint which)
{
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    try {
        // A contact being added or edited is saved first, so that every row prints as stored.
        if (m_tables.ClientDataSetPhotos.isEditing() || memberships.isEditing())
            memberships.post();
    } catch (const TableError& error) {
        return TranslateText(QStringLiteral("The contact being edited could not be saved:")) +
               QLatin1Char('\n') + error.message();
    }
    if (!memberships.isActive() || memberships.isEmpty())
        return TranslateText(QStringLiteral("No contacts available."));
    m_currentOrder = memberships.asInteger(OrderField);
    // The current row's position in the search result; printRange takes it with the result count
    // to give the range.
    m_cursor = m_search.resultPosition(qint32(m_currentOrder));
    m_range = printRange(which, m_cursor, m_search.ResultCount());
    m_rowsDrawn = 0;
    return {};
}

void ContactReport::goToFirstRow()
{
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    // The range's first row is jumped to only when it lies before the current row and inside the
    // result. Example: with cursor 5 and range.first 2, printing starts at result entry 2; with
    // range.first 5 or -1, it starts at the current row.
    const bool fromFirst =
        m_range.first < m_cursor && m_range.first >= 0 && m_range.first < m_search.ResultCount();
    const qint64 order =
        fromFirst ? m_search.SearchResult()[size_t(m_range.first)].Order : m_currentOrder;
    // The key search runs only when the table is not already on that row.
    if (memberships.asInteger(OrderField) != order)
        memberships.findKey({order});
}

int ContactReport::draw(const ReportLayout& layout, QPagedPaintDevice& device,
                        const PageStarted& pageStarted)
{
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    Table& photos = m_tables.ClientDataSetPhotos;
    m_rowsDrawn = 0;
    try {
        const ControlsDetached detached(memberships);
        const ControlsDetached contactsDetached(photos);
        goToFirstRow();
        const int orderField = memberships.fieldIndex(OrderField);
        bool started = false;
        const ReportRows rows = [&](ReportRow& row) {
            // The first call reads the row goToFirstRow left current; each later call first moves
            // past the row it returned last time.
            if (started && !memberships.eof())
                memberships.next();
            started = true;
            for (; !memberships.eof(); memberships.next()) {
                const int position =
                    m_search.resultPosition(qint32(memberships.value(orderField).toLongLong()));
                // Rows whose position lies past the range's last are skipped, but the walk still
                // goes on to the table's end.
                if (position > m_range.last)
                    continue;
                // A contact that is not found is only logged; the row still prints with whatever
                // contact is current.
                if (!m_lifecycle.SyncContactToMembership())
                    qCWarning(lcPresent) << "A printed row's contact was not found";
                if (layout.showsPictures()) {
                    row.values = {photos.asString(layout.caption)};
                    row.picture =
                        PrepareRowPicture(photos.asBlob(ContactField::Picture), rowPictureFile);
                } else {
                    for (const ReportLayout::Column& column : layout.columns)
                        row.values << photos.asString(column.field);
                }
                ++m_rowsDrawn;
                return true;
            }
            return false;
        };
        return drawReport(layout, rows, device, pageStarted);
    } catch (const TableError& error) {
        qCWarning(lcPresent) << "The report stopped on a table error:" << error.message();
        return 0;
    }
}

void ContactReport::end()
{
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    try {
        if (memberships.isActive() && memberships.asInteger(OrderField) != m_currentOrder)
            memberships.findKey({m_currentOrder});
    } catch (const TableError& error) {
        qCWarning(lcPresent) << "The current row could not be found again after printing:"
                             << error.message();
    }
    // Runs even when the row could not be found again, so the contact follows whatever row is
    // current.
    m_lifecycle.followCurrentRow();
}
