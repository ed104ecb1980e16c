/*
 * Maps a table's stored non-key fields to slots and packs one row's values into a single
 * reference-counted block. The layout numbers text slots and number slots separately. The Builder
 * gathers values slot by slot in vectors, and finish() lays out null bits, numbers, text end
 * offsets and UTF-16 text after the header. Readers must pass a layout built from the same fields.
 * Date slots keep a double's bits in the number array, and copies share the block until the last
 * one frees it.
 */
#include "RecordValues.h"

#include <cstdlib>
#include <cstring>
#include <new>

RecordLayout::RecordLayout(const FieldList& fields)
{
    // Every field starts at -1, so slotOfField answers -1 for the key and for unstored fields.
    m_slotOfField.assign(size_t(fields.size()), -1);
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& field = fields[i];
        if (!field.isStored() || field.isKey())
            continue;
        Slot slot;
        slot.fieldIndex = i;
        slot.type = field.type;
        slot.text = field.isText();
        // Text and number positions count independently: fields [name text, age integer, city
        // text] give name text index 0, city text index 1 and age number index 0.
        slot.index = slot.text ? m_textCount++ : m_numberCount++;
        m_slotOfField[size_t(i)] = int(m_slots.size());
        m_slots.push_back(slot);
    }
}

RecordValues::RecordValues(const RecordValues& other) : m_block(other.m_block)
{
    // The copied-from object already holds a reference, so the block stays alive and a relaxed
    // increment suffices.
    if (m_block)
        m_block->ref.fetch_add(1, std::memory_order_relaxed);
}

RecordValues::RecordValues(RecordValues&& other) noexcept : m_block(other.m_block)
{
    other.m_block = nullptr;
}

// The by-value parameter is a copy or a move; after the swap, the old block is released when other
// is destroyed.
RecordValues& RecordValues::operator=(RecordValues other) noexcept
{
    std::swap(m_block, other.m_block);
    return *this;
}

RecordValues::~RecordValues()
{
    // Only the decrement that drops the count from 1 frees. The block was placement-constructed in
    // malloc'd memory, so it is destroyed explicitly and then freed.
    if (m_block && m_block->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_block->~Block();
        std::free(m_block);
    }
}

qint64 RecordValues::integer(const RecordLayout& layout, int slot) const
{
    if (isNull(layout, slot))
        return 0;
    const RecordLayout::Slot& s = layout.slot(slot);
    // A date slot holds a double's bits, so it is read as real and truncated.
    if (isDateType(s.type))
        return qint64(real(layout, slot));
    return m_block->numbers()[s.index];
}

double RecordValues::real(const RecordLayout& layout, int slot) const
{
    if (isNull(layout, slot))
        return 0;
    const RecordLayout::Slot& s = layout.slot(slot);
    const qint64 bits = m_block->numbers()[s.index];
    if (isDateType(s.type)) {
        double value;
        // memcpy reinterprets the stored bits as a double without breaking aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    return double(bits);
}

QVariant RecordValues::value(const RecordLayout& layout, int slot) const
{
    if (isNull(layout, slot))
        return {};
    const RecordLayout::Slot& s = layout.slot(slot);
    switch (s.type) {
    case FieldType::String:
    case FieldType::Memo:
        return text(layout, slot).toString();
    case FieldType::Date:
    case FieldType::DateTime:
        return real(layout, slot);
    case FieldType::Integer:
    case FieldType::AutoInc:
        return int(integer(layout, slot));
    case FieldType::LargeInt:
    case FieldType::Blob: // a blob's slot holds its size
        return integer(layout, slot);
    }
    return {};
}

RecordValues::Builder::Builder(const RecordLayout& layout)
    : m_layout(layout), m_allNull(size_t((layout.slotCount() + 63) / 64)),
      m_numbers(size_t(layout.numberCount())), m_texts(size_t(layout.textCount()))
{
    // Every slot starts null; setting a value clears its bit.
    for (int slot = 0; slot < layout.slotCount(); ++slot)
        m_allNull[size_t(slot / 64)] |= quint64(1) << (slot % 64);
    // m_allNull is kept so that finish() can reset the builder to an all-null record.
    m_nulls = m_allNull;
}

void RecordValues::Builder::setNull(int slot)
{
    m_nulls[size_t(slot / 64)] |= quint64(1) << (slot % 64);
    const RecordLayout::Slot& s = m_layout.slot(slot);
    // Dropping the view means finish() copies no characters for a null text slot.
    if (s.text)
        m_texts[size_t(s.index)] = {};
}

void RecordValues::Builder::setInteger(int slot, qint64 value)
{
    const RecordLayout::Slot& s = m_layout.slot(slot);
    // A date slot takes the value as a real.
    if (isDateType(s.type))
        return setReal(slot, double(value));
    m_nulls[size_t(slot / 64)] &= ~(quint64(1) << (slot % 64));
    m_numbers[size_t(s.index)] = value;
}

void RecordValues::Builder::setReal(int slot, double value)
{
    const RecordLayout::Slot& s = m_layout.slot(slot);
    // A non-date slot truncates toward zero: 2.9 is stored as 2.
    if (s.type != FieldType::Date && s.type != FieldType::DateTime)
        return setInteger(slot, qint64(value));
    m_nulls[size_t(slot / 64)] &= ~(quint64(1) << (slot % 64));
    std::memcpy(&m_numbers[size_t(s.index)], &value, sizeof value);
}

void RecordValues::Builder::setText(int slot, QStringView value)
{
    m_nulls[size_t(slot / 64)] &= ~(quint64(1) << (slot % 64));
    m_texts[size_t(m_layout.slot(slot).index)] = value;
}

RecordValues RecordValues::Builder::finish()
{
    size_t textLength = 0;
    for (const QStringView text : m_texts)
        textLength += size_t(text.size());
    const size_t bytes = sizeof(Block) + m_nulls.size() * sizeof(quint64) +
                         m_numbers.size() * sizeof(qint64) + m_texts.size() * sizeof(quint32) +
                         textLength * sizeof(char16_t);
    void* memory = std::malloc(bytes);
    if (!memory)
        throw std::bad_alloc();
    // The reference count starts at 1, held by the RecordValues returned.
    Block* block = new (memory) Block;
    block->nullWords = quint32(m_nulls.size());
    block->numberCount = quint32(m_numbers.size());
    block->textCount = quint32(m_texts.size());
    auto* out = reinterpret_cast<char*>(block->nulls());
    const auto put = [&out](const void* data, size_t size) {
        if (size)
            std::memcpy(out, data, size);
        out += size;
    };
    put(m_nulls.data(), m_nulls.size() * sizeof(quint64));
    put(m_numbers.data(), m_numbers.size() * sizeof(qint64));
    // Text slots never set are empty runs.
    auto* textEnds = reinterpret_cast<quint32*>(out);
    quint32 end = 0;
    for (size_t i = 0; i < m_texts.size(); ++i)
        textEnds[i] = end += quint32(m_texts[i].size());
    out += m_texts.size() * sizeof(quint32);
    for (const QStringView text : m_texts)
        put(text.utf16(), size_t(text.size()) * sizeof(char16_t));

    // Ready for the next record.
    m_nulls = m_allNull;
    std::fill(m_texts.begin(), m_texts.end(), QStringView());
    return RecordValues(block);
}
