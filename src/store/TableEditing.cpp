// Changing a table's rows: the edit buffer, inserting, editing, saving, cancelling and deleting.

#include "Table.h"
#include "TableFile.h"

void Table::emptyBuffer()
{
    // The buffer keeps a slot for every field between edits: a bulk import would feel
    // building and tearing down every slot for every row.
    m_buffer.reset(int(m_fields.size()));
}

void Table::dropBuffer()
{
    m_editRow = nullptr;
    emptyBuffer();
    m_bufferBlobs.clear();
    m_modified = false;
}

void Table::checkBrowseMode()
{
    requireActive();
    if (m_state == TableState::SetKey)
        m_state = TableState::Browse;
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Table::startBuffer(const Row* from)
{
    emptyBuffer();
    m_bufferBlobs.clear();
    m_modified = false;
    if (from)
        m_buffer.load(m_layout, from->values);
}

void Table::append()
{
    requireBrowse("insert into");
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    if (beforeScroll)
        beforeScroll(*this);
    startBuffer(nullptr);
    m_editRow = nullptr;
    m_state = TableState::Insert;
    if (onNewRecord)
        onNewRecord(*this);
    m_modified = false;
    if (afterInsert)
        afterInsert(*this);
    if (afterScroll)
        afterScroll(*this);
    notify();
}

void Table::insert()
{
    // Rows take their place in the ordering when saved, so inserting and appending differ only
    // in where the user-interface shows the new row meanwhile.
    append();
}

void Table::edit()
{
    if (isEditing())
        return;
    requireBrowse("edit");
    checkBrowseMode();
    if (m_view.empty())
        return append();
    if (beforeEdit)
        beforeEdit(*this);
    m_editRow = m_view[size_t(m_position)];
    startBuffer(m_editRow);
    m_state = TableState::Edit;
    if (afterEdit)
        afterEdit(*this);
    notify();
}

RecordValues Table::packBuffer() const
{
    if (!m_packer)
        m_packer.emplace(m_layout);
    m_buffer.pack(m_layout, *m_packer);
    return m_packer->finish();
}

void Table::savePost()
{
    TableFile& file = ensureFile();
    RecordValues values = packBuffer();
    Row* row = m_editRow;
    ++m_rowsVersion;
    int shownBefore = -1;
    if (m_state == TableState::Insert) {
        const qint64 key = file.insertRow(m_layout, values, m_bufferBlobs);
        row = m_rowsByKey.add(key, std::move(values));
    } else {
        file.updateRow(m_layout, row->key, values, m_bufferBlobs);
        shownBefore = unplaceRow(row);
        row->values = std::move(values);
    }
    m_state = TableState::Browse; // the filter sees the saved row, not the buffer
    const int position = placeRow(row);
    noteSavedRow(shownBefore, position);
    // A saved row the filter hides leaves the cursor on its neighbour.
    setPosition(position >= 0 ? position : lowerBound(m_view, row));
    m_bof = m_eof = false;
}

void Table::noteSavedRow(int shownBefore, int shownAfter)
{
    if (shownBefore < 0 && shownAfter >= 0)
        noteRowChange(RowChange::Inserted, shownAfter);
    else if (shownBefore >= 0 && shownAfter < 0)
        noteRowChange(RowChange::Removed, shownBefore);
    else if (shownBefore >= 0 && shownAfter == shownBefore)
        noteRowChange(RowChange::Saved, shownAfter);
    else // moved to another place, or hidden before and after: the state changed all the same
        noteRowChange(RowChange::Several, -1);
}

void Table::post()
{
    requireActive();
    if (m_state == TableState::SetKey) {
        m_state = TableState::Browse;
        return;
    }
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    if (!isEditing())
        return; // the hook ended the edit itself
    try {
        savePost();
    } catch (const TableError& error) {
        if (onPostError && onPostError(*this, error) == PostErrorAction::Abort)
            return;
        throw;
    }
    dropBuffer();
    if (afterPost)
        afterPost(*this);
    notifyNotedChange();
}

void Table::cancel()
{
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    const bool wasInsert = m_state == TableState::Insert;
    m_state = TableState::Browse;
    dropBuffer();
    if (afterCancel)
        afterCancel(*this);
    if (wasInsert && afterScroll)
        afterScroll(*this);
    notify();
}

void Table::deleteRecord()
{
    requireBrowse("delete from");
    if (m_state == TableState::Insert)
        return cancel();
    checkBrowseMode();
    if (m_view.empty())
        throw TableError(
            QStringLiteral("%1: cannot perform this operation on an empty table.").arg(m_name));
    if (beforeDelete)
        beforeDelete(*this);
    if (beforeScroll)
        beforeScroll(*this);
    Row* row = m_view[size_t(m_position)];
    ensureFile().deleteRow(row->key);
    const int position = m_position;
    unplaceRow(row);
    m_rowsByKey.remove(row);
    ++m_rowsVersion;
    noteRowChange(RowChange::Removed, position);
    setPosition(position);
    m_bof = m_eof = m_view.empty();
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
    notifyNotedChange();
}

void Table::emptyDataSet()
{
    requireBrowse("empty");
    if (isEditing())
        cancel();
    ensureFile().deleteAllRows();
    clearRows();
    notify();
}
