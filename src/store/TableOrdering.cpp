// How a table orders its rows and which of them its filter shows.

#include "Table.h"
#include "TableContextGuard.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Three-way result of -1, 0 or 1, used for date and other numeric values.
int compareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

// The key field is compared on the row's own key, not on a stored slot.
int Table::compareFieldOf(const Row* a, const Row* b, int fieldIndex) const
{
    if (fieldIndex == m_keyField)
        return a->key < b->key ? -1 : (a->key > b->key ? 1 : 0);
    const int slot = m_layout.slotOfField(fieldIndex);
    const bool aNull = a->values.isNull(m_layout, slot), bNull = b->values.isNull(m_layout, slot);
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    const RecordLayout::Slot& info = m_layout.slot(slot);
    // QString::compare, which compares UTF-16 code units and is case-sensitive.
    if (info.text)
        return a->values.text(m_layout, slot).compare(b->values.text(m_layout, slot));
    // Date slots are read as reals; every other non-text slot is read as an integer.
    if (isDateType(info.type))
        return compareNumbers(a->values.real(m_layout, slot), b->values.real(m_layout, slot));
    const qint64 x = a->values.integer(m_layout, slot), y = b->values.integer(m_layout, slot);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Compares field by field in ordering order and breaks a full tie on the key. The order is
// therefore total and each row has exactly one place, which lets a binary search find a given row.
bool Table::rowLess(const Row* a, const Row* b) const
{
    for (int fieldIndex : m_ordering.fields)
        if (const int c = compareFieldOf(a, b, fieldIndex))
            return c < 0;
    return a->key < b->key;
}

// Answers the index at which the row belongs in rows, which must already be sorted by rowLess.
int Table::lowerBound(const std::vector<Row*>& rows, const Row* row) const
{
    // A new row mostly goes last (keys only grow), which one comparison settles.
    if (rows.empty() || rowLess(rows.back(), row))
        return int(rows.size());
    return int(std::lower_bound(rows.begin(), rows.end(), row,
                                [this](const Row* a, const Row* b) { return rowLess(a, b); }) -
               rows.begin());
}

// Because the order is total, the lower bound of a row in the view is its own slot whenever the
// view holds it; the pointer check rejects a neighbour. A row's ordering values must not change
// while it is placed, or the search lands elsewhere.
int Table::positionOf(const Row* row) const
{
    const int position = lowerBound(m_view, row);
    return position < int(m_view.size()) && m_view[size_t(position)] == row ? position : -1;
}

void Table::buildOrdering()
{
    // Rows arrive in key order, which is already the key ordering: a check spares sorting a
    // million rows that are in order.
    const auto less = [this](const Row* a, const Row* b) { return rowLess(a, b); };
    // With no ordering fields the rows follow the key alone.
    const auto byKey = [](const Row* a, const Row* b) { return a->key < b->key; };
    if (!m_ordering.fields.empty()) {
        if (!std::is_sorted(m_ordered.begin(), m_ordered.end(), less))
            std::sort(m_ordered.begin(), m_ordered.end(), less);
    } else if (!std::is_sorted(m_ordered.begin(), m_ordered.end(), byKey)) {
        std::sort(m_ordered.begin(), m_ordered.end(), byKey);
    }
}

void Table::buildView()
{
    // Unfiltered, the view is a copy of m_ordered; filtered, it keeps the accepted rows in the
    // same order, so it stays sorted by rowLess either way.
    m_view.clear();
    if (!m_filtered) {
        m_view = m_ordered;
        return;
    }
    m_view.reserve(m_ordered.size());
    for (Row* row : m_ordered)
        if (accepts(*row))
            m_view.push_back(row);
}

bool Table::accepts(const Row& row)
{
    if (!m_filtered)
        return true;
    // The guard holds the row as the record context while the checks run, so the callback, which
    // receives only the table, reads that row.
    const RecordContext context{&row, false};
    ContextGuard guard(*this, context);
    // Exact string match on the field's value, e.g. City = 'Porto' turns away a row holding
    // 'porto'.
    if (m_filterField >= 0 && fieldValue(context, m_filterField).toString() != m_filterValue)
        return false;
    return !m_filterCallback || m_filterCallback(*this);
}

int Table::placeRow(Row* row)
{
    // m_ordered takes every row; the view takes only the rows the filter accepts. Answers the view
    // position, or -1 when the row is hidden.
    m_ordered.insert(m_ordered.begin() + lowerBound(m_ordered, row), row);
    if (!accepts(*row))
        return -1;
    const int position = lowerBound(m_view, row);
    m_view.insert(m_view.begin() + position, row);
    return position;
}

int Table::unplaceRow(Row* row)
{
    const int ordered = lowerBound(m_ordered, row);
    // lowerBound gives an insertion point even for an absent row, so the pointer is compared
    // before erasing.
    if (ordered < int(m_ordered.size()) && m_ordered[size_t(ordered)] == row)
        m_ordered.erase(m_ordered.begin() + ordered);
    const int visible = positionOf(row);
    if (visible >= 0)
        m_view.erase(m_view.begin() + visible);
    return visible;
}

void Table::setIndexFieldNames(const QString& names)
{
    Ordering ordering;
    // Names are split on ';', empty parts skipped and each trimmed, so "Name; City" orders by two
    // fields. An unknown, unstored or blob field throws.
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int index = fieldIndex(name.trimmed());
        if (index < 0 || !m_fields[index].isStored() || m_fields[index].type == FieldType::Blob)
            throw TableError(
                QStringLiteral("%1: cannot order by field '%2'.").arg(m_name, name.trimmed()));
        ordering.fields.push_back(index);
    }
    // An empty field list makes buildOrdering sort by key, the same order, and orderingFields
    // still answers the key field.
    if (ordering.fields.size() == 1 && ordering.fields[0] == m_keyField)
        ordering.fields.clear(); // the key alone is the natural order
    // Stored only after every name has passed, so a throw leaves the old ordering in place.
    m_indexFieldNames = names;
    m_ordering = ordering;
    if (!isActive())
        return;
    checkBrowseMode();
    // The current row is found again by pointer after re-sorting; when it cannot be found the
    // cursor goes to the first row, or to -1 on an empty view.
    const Row* current = currentRow();
    buildOrdering();
    buildView();
    const int position = current ? positionOf(current) : -1;
    setPosition(position >= 0 ? position : (m_view.empty() ? -1 : 0));
    notify();
}

void Table::setOnFilterRecord(std::function<bool(Table&)> accept)
{
    // Rebuilds at once only when the table is open and filtered; otherwise the callback waits for
    // the next buildView.
    m_filterCallback = std::move(accept);
    if (isActive() && m_filtered)
        refilter();
}

void Table::setFilter(const QString& expression)
{
    // Only the form  field = 'value'  is understood, compared exactly; a quote inside the value
    // is written twice.
    static const QRegularExpression form(QStringLiteral(R"(^\s*([^=']+?)\s*=\s*'((?:[^']|'')*)'\s*$)"));
    int filterField = -1;
    QString filterValue;
    // A blank expression leaves no filter field, so accepts applies only the callback.
    if (!expression.trimmed().isEmpty()) {
        const QRegularExpressionMatch match = form.match(expression);
        filterField = match.hasMatch() ? fieldIndex(match.captured(1)) : -1;
        // A mismatched form and an unknown field both throw here, before any member changes.
        if (filterField < 0)
            throw TableError(
                QStringLiteral("%1: unsupported filter \"%2\".").arg(m_name, expression));
        filterValue = match.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    m_filterText = expression;
    m_filterField = filterField;
    m_filterValue = filterValue;
    if (isActive() && m_filtered)
        refilter();
}

void Table::setFiltered(bool filtered)
{
    // Unlike refilter, a change of the flag rebuilds the view and goes to the first row instead of
    // keeping the current one.
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (!isActive())
        return;
    checkBrowseMode();
    buildView();
    first();
}

void Table::refilter()
{
    requireActive();
    const Row* current = currentRow();
    buildView();
    // The current row stays current if the new filter still shows it, else the first row, else -1
    // on an empty view.
    const int position = current ? positionOf(current) : -1;
    setPosition(position >= 0 ? position : (m_view.empty() ? -1 : 0));
    notify();
}

void Table::refilterCurrentRow()
{
    requireActive();
    // Nothing happens while editing, with no current row, or when the row still passes. A row that
    // fails leaves only the view; m_ordered keeps it.
    if (isEditing() || m_position < 0 || accepts(*m_view[size_t(m_position)]))
        return;
    m_view.erase(m_view.begin() + m_position);
    // Noted before setPosition, so the change carries the position the row had; setPosition then
    // clamps when the removed row was the last.
    noteRowChange(RowChange::Removed, m_position);
    // Only afterScroll runs here, not beforeScroll, because the move has already happened.
    setPosition(m_position);
    if (afterScroll)
        afterScroll(*this);
    notifyNotedChange();
}

std::vector<int> Table::orderingFields() const
{
    // With no explicit ordering the key field stands alone; a table without a key field has no
    // ordering fields.
    if (!m_ordering.fields.empty())
        return m_ordering.fields;
    return m_keyField >= 0 ? std::vector<int>{m_keyField} : std::vector<int>{};
}

int Table::compareRowToValues(const Row* row, const QVariantList& values) const
{
    const std::vector<int> fields = orderingFields();
    const RecordContext context{row, false};
    // Only as many leading fields as values are compared, so a shorter list matches a whole range
    // of rows. Each value is converted to its field's type first; nulls sort first as in
    // compareFieldOf, and non-text fields compare as doubles.
    for (int i = 0; i < values.size() && i < int(fields.size()); ++i) {
        const QVariant a = storedValue(context, fields[size_t(i)]);
        const QVariant b = converted(fields[size_t(i)], values[i]);
        if (a.isNull() || b.isNull()) {
            if (const int c = int(b.isNull()) - int(a.isNull()))
                return c;
            continue;
        }
        int c;
        if (m_fields[fields[size_t(i)]].isText())
            c = a.toString().compare(b.toString());
        else
            c = compareNumbers(a.toDouble(), b.toDouble());
        if (c != 0)
            return c;
    }
    return 0;
}
