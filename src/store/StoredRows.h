#pragma once

#include "FieldDef.h"
#include "RecordValues.h"

#include <QString>
#include <vector>

// A table's rows as stored, in the table's ordering when they were taken. The packed values
// are shared with the table, so taking them costs a reference count a row, and they may be
// read on another thread while the table goes on changing.
struct StoredRows {
    FieldList fields;
    RecordLayout layout;
    int keyField = -1;
    std::vector<qint64> keys;
    std::vector<RecordValues> values; // the same rows' values

    size_t size() const { return keys.size(); }
    // Where the field is kept in each row's values; -1 for the key and for unknown names.
    int slotOf(const QString& fieldName) const;
    qint64 integer(size_t row, int slot) const { return values[row].integer(layout, slot); }
    QStringView text(size_t row, int slot) const { return values[row].text(layout, slot); }
};
