#pragma once

#include "Table.h"

// Keeps a table's user-interface controls detached while it lives, so that neither a return
// nor an exception can leave them detached.
class ControlsDetached {
public:
    explicit ControlsDetached(Table& table) : m_table(table) { m_table.disableControls(); }
    ~ControlsDetached() { m_table.enableControls(); }
    ControlsDetached(const ControlsDetached&) = delete;
    ControlsDetached& operator=(const ControlsDetached&) = delete;

private:
    Table& m_table;
};
