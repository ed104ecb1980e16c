#pragma once

#include "FieldDef.h"

#include <QStringView>
#include <QVariant>
#include <atomic>
#include <vector>

// Where each stored field of a table lives inside a packed record: numbers (integers, day
// numbers and blob sizes) in one array, texts in another. The key field is kept beside the
// record, not in it.
class RecordLayout {
public:
    struct Slot {
        int fieldIndex = -1;
        FieldType type = FieldType::String;
        bool text = false;
        int index = 0; // position among the texts or among the numbers
    };

    RecordLayout() = default;
    explicit RecordLayout(const FieldList& fields);

    int slotCount() const { return int(m_slots.size()); }
    int textCount() const { return m_textCount; }
    int numberCount() const { return m_numberCount; }
    const Slot& slot(int slot) const { return m_slots[size_t(slot)]; }
    int slotOfField(int fieldIndex) const { return m_slotOfField[size_t(fieldIndex)]; }

private:
    std::vector<Slot> m_slots;
    std::vector<int> m_slotOfField;
    int m_textCount = 0;
    int m_numberCount = 0;
};

// One row's stored values in a single allocation. Immutable once built; copies share it, so a
// snapshot of a row costs one reference count.
class RecordValues {
public:
    RecordValues() = default;
    RecordValues(const RecordValues& other);
    RecordValues(RecordValues&& other) noexcept;
    RecordValues& operator=(RecordValues other) noexcept;
    ~RecordValues();

    bool isEmpty() const { return m_block == nullptr; }
    bool isNull(const RecordLayout& layout, int slot) const;
    qint64 integer(const RecordLayout& layout, int slot) const;
    double real(const RecordLayout& layout, int slot) const;
    QStringView text(const RecordLayout& layout, int slot) const;
    QVariant value(const RecordLayout& layout, int slot) const;

    // Builds records slot by slot; texts must be given in slot order. Reused across rows.
    class Builder {
    public:
        explicit Builder(const RecordLayout& layout);
        void setNull(int slot);
        void setInteger(int slot, qint64 value);
        void setReal(int slot, double value);
        void setText(int slot, QStringView value);
        void setValue(int slot, const QVariant& value);
        RecordValues finish();

    private:
        const RecordLayout& m_layout;
        std::vector<quint64> m_nulls;
        std::vector<qint64> m_numbers;
        std::vector<quint32> m_textEnds;
        std::u16string m_text;
    };

private:
    struct Block;
    explicit RecordValues(Block* block) : m_block(block) {}
    Block* m_block = nullptr;
};
