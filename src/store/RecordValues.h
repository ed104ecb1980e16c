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

    // Builds records slot by slot; the texts given are read by finish(), so they must outlive
    // it. Reused across rows.
    class Builder {
    public:
        explicit Builder(const RecordLayout& layout);
        void setNull(int slot);
        void setInteger(int slot, qint64 value);
        void setReal(int slot, double value);
        void setText(int slot, QStringView value);
        RecordValues finish();

    private:
        const RecordLayout& m_layout;
        std::vector<quint64> m_allNull; // the null bits of a record with no value set
        std::vector<quint64> m_nulls;
        std::vector<qint64> m_numbers;
        std::vector<QStringView> m_texts; // by text index
    };

private:
    // Memory after the header: null bits, numbers, text end offsets, UTF-16 text.
    struct Block {
        std::atomic<int> ref{1};
        quint32 nullWords = 0;
        quint32 numberCount = 0;
        quint32 textCount = 0;

        quint64* nulls() { return reinterpret_cast<quint64*>(this + 1); }
        const quint64* nulls() const { return reinterpret_cast<const quint64*>(this + 1); }
        const qint64* numbers() const
        {
            return reinterpret_cast<const qint64*>(nulls() + nullWords);
        }
        const quint32* textEnds() const
        {
            return reinterpret_cast<const quint32*>(numbers() + numberCount);
        }
        const char16_t* text() const
        {
            return reinterpret_cast<const char16_t*>(textEnds() + textCount);
        }
    };
    explicit RecordValues(Block* block) : m_block(block) {}
    Block* m_block = nullptr;
};

// Read for every field of every row that is sorted, filtered, saved or indexed.
inline bool RecordValues::isNull(const RecordLayout&, int slot) const
{
    if (!m_block)
        return true;
    return (m_block->nulls()[slot / 64] >> (slot % 64)) & 1;
}

inline QStringView RecordValues::text(const RecordLayout& layout, int slot) const
{
    if (!m_block)
        return {};
    const int index = layout.slot(slot).index;
    const quint32 begin = index == 0 ? 0 : m_block->textEnds()[index - 1];
    const quint32 end = m_block->textEnds()[index];
    return QStringView(m_block->text() + begin, qsizetype(end - begin));
}
