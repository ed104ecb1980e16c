// Moving a table's cursor: steps, record numbers, bookmarks and finding rows by their ordering
// fields.

#include "Table.h"

#include <algorithm>

// Answers null while the view is empty (position -1) or the position lies outside it. The view
// holds pointers into the table's rows, already ordered and filtered.
const Table::Row* Table::currentRow() const
{
    if (m_position < 0 || m_position >= int(m_view.size()))
        return nullptr;
    return m_view[size_t(m_position)];
}

void Table::setPosition(int position)
{
    // Clamps into the view, e.g. with 5 rows 9 becomes 4 and -3 becomes 0; an empty view gives -1.
    // Both flags end true only for an empty view, so callers set them after this call.
    m_position = m_view.empty() ? -1 : std::clamp(position, 0, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
}

// Every cursor move runs through here, so the browse-mode check comes before anything moves, the
// scroll hooks wrap the move and listeners are told once it is done.
void Table::scrolled(const std::function<void()>& move)
{
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    move();
    if (afterScroll)
        afterScroll(*this);
    notify();
}

void Table::first()
{
    scrolled([this] {
        setPosition(0);
        // Set after setPosition, which clears the flag whenever the view has rows.
        m_bof = true;
    });
}

void Table::last()
{
    scrolled([this] {
        setPosition(int(m_view.size()) - 1);
        m_eof = true;
    });
}

// With 3 rows at position 2, a distance of 1 gives target 3, so the cursor stays on the last row
// and eof is set. From position 0, a distance of -1 stays at 0 with bof set. The end not reached
// is always cleared.
void Table::moveBy(int distance)
{
    scrolled([this, distance] {
        const int count = int(m_view.size());
        const int target = m_position + distance;
        if (count == 0) {
            m_bof = m_eof = true;
        } else if (target >= count) {
            m_position = count - 1;
            m_eof = true;
            m_bof = false;
        } else if (target < 0) {
            m_position = 0;
            m_bof = true;
            m_eof = false;
        } else {
            m_position = target;
            m_bof = m_eof = false;
        }
    });
}

void Table::next()
{
    moveBy(1);
}

void Table::prior()
{
    moveBy(-1);
}

int Table::recNo() const
{
    // One-based, so an empty view, at position -1, answers 0.
    return m_position + 1;
}

void Table::setRecNo(int recNo)
{
    scrolled([this, recNo] {
        // Clamped by setPosition, so 0 or a number past the end lands on the first or last row,
        // and neither flag is set.
        setPosition(recNo - 1);
        m_bof = m_eof = false;
    });
}

// ---- bookmarks and keys ----------------------------------------------------------------------

Bookmark Table::bookmark() const
{
    const Row* row = currentRow();
    // A bookmark holds only the row key; with no current row it is empty.
    return row ? Bookmark{row->key} : Bookmark{};
}

bool Table::bookmarkValid(const Bookmark& bookmark) const
{
    const Row* row = m_rowsByKey.find(bookmark.key);
    // A row can exist by key yet be hidden by the filter; positionOf answers -1 then, so such a
    // bookmark is not valid.
    return row && positionOf(row) >= 0;
}

void Table::gotoBookmark(const Bookmark& bookmark)
{
    const Row* row = m_rowsByKey.find(bookmark.key);
    const int position = row ? positionOf(row) : -1;
    // Throws before scrolled runs, so no hook fires and the cursor stays put.
    if (position < 0)
        throw TableError(QStringLiteral("%1: record not found.").arg(m_name));
    scrolled([this, position] { setPosition(position); m_bof = m_eof = false; });
}

bool Table::findKey(const QVariantList& values)
{
    checkBrowseMode();
    // Binary search over the view, which stays sorted by the ordering fields. When values hold
    // fewer entries than the ordering has fields, only that prefix is compared, so the search
    // stops on the first row that matches it.
    const auto found = std::lower_bound(
        m_view.begin(), m_view.end(), values,
        [this](const Row* row, const QVariantList& key) { return compareRowToValues(row, key) < 0; });
    if (found == m_view.end() || compareRowToValues(*found, values) != 0)
        return false;
    const int position = int(found - m_view.begin());
    scrolled([this, position] { setPosition(position); m_bof = m_eof = false; });
    return true;
}

void Table::setKey()
{
    checkBrowseMode();
    // One empty slot for every field, not only the ordering fields.
    m_keyBuffer.assign(size_t(m_fields.size()), QVariant());
    m_state = TableState::SetKey;
}

bool Table::gotoKey()
{
    if (m_state != TableState::SetKey)
        throw TableError(QStringLiteral("%1: setKey() must come before gotoKey().").arg(m_name));
    // The state goes back to Browse before findKey, which checks browse mode.
    m_state = TableState::Browse;
    QVariantList values;
    const std::vector<int> fields = orderingFields();
    for (int index : fields) {
        // Only the leading set fields form the key: with ordering (A, B), A set and B left null,
        // the search uses A alone.
        if (m_keyBuffer[size_t(index)].isNull())
            break;
        values << m_keyBuffer[size_t(index)];
    }
    return findKey(values);
}
