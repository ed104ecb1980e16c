#include "RecordValues.h"

#include <cstdlib>
#include <cstring>
#include <new>

RecordLayout::RecordLayout(const FieldList& fields)
{
    m_slotOfField.assign(size_t(fields.size()), -1);
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& field = fields[i];
        if (!field.isStored() || field.isKey())
            continue;
        Slot slot;
        slot.fieldIndex = i;
        slot.type = field.type;
        slot.text = field.isText();
        slot.index = slot.text ? m_textCount++ : m_numberCount++;
        m_slotOfField[size_t(i)] = int(m_slots.size());
        m_slots.push_back(slot);
    }
}

RecordValues::RecordValues(const RecordValues& other) : m_block(other.m_block)
{
    if (m_block)
        m_block->ref.fetch_add(1, std::memory_order_relaxed);
}

RecordValues::RecordValues(RecordValues&& other) noexcept : m_block(other.m_block)
{
    other.m_block = nullptr;
}

RecordValues& RecordValues::operator=(RecordValues other) noexcept
{
    std::swap(m_block, other.m_block);
    return *this;
}

RecordValues::~RecordValues()
{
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
    if (s.type == FieldType::Date || s.type == FieldType::DateTime)
        return qint64(real(layout, slot));
    return m_block->numbers()[s.index];
}

double RecordValues::real(const RecordLayout& layout, int slot) const
{
    if (isNull(layout, slot))
        return 0;
    const RecordLayout::Slot& s = layout.slot(slot);
    const qint64 bits = m_block->numbers()[s.index];
    if (s.type == FieldType::Date || s.type == FieldType::DateTime) {
        double value;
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
      m_numbers(size_t(layout.numberCount())), m_textEnds(size_t(layout.textCount()))
{
    // Every slot starts null; setting a value clears its bit.
    for (int slot = 0; slot < layout.slotCount(); ++slot)
        m_allNull[size_t(slot / 64)] |= quint64(1) << (slot % 64);
    m_nulls = m_allNull;
}

void RecordValues::Builder::setNull(int slot)
{
    m_nulls[size_t(slot / 64)] |= quint64(1) << (slot % 64);
    const RecordLayout::Slot& s = m_layout.slot(slot);
    if (s.text)
        m_textEnds[size_t(s.index)] = quint32(m_text.size());
}

void RecordValues::Builder::setInteger(int slot, qint64 value)
{
    const RecordLayout::Slot& s = m_layout.slot(slot);
    if (s.type == FieldType::Date || s.type == FieldType::DateTime)
        return setReal(slot, double(value));
    m_nulls[size_t(slot / 64)] &= ~(quint64(1) << (slot % 64));
    m_numbers[size_t(s.index)] = value;
}

void RecordValues::Builder::setReal(int slot, double value)
{
    const RecordLayout::Slot& s = m_layout.slot(slot);
    if (s.type != FieldType::Date && s.type != FieldType::DateTime)
        return setInteger(slot, qint64(value));
    m_nulls[size_t(slot / 64)] &= ~(quint64(1) << (slot % 64));
    std::memcpy(&m_numbers[size_t(s.index)], &value, sizeof value);
}

void RecordValues::Builder::setText(int slot, QStringView value)
{
    m_nulls[size_t(slot / 64)] &= ~(quint64(1) << (slot % 64));
    m_text.append(reinterpret_cast<const char16_t*>(value.utf16()), size_t(value.size()));
    m_textEnds[size_t(m_layout.slot(slot).index)] = quint32(m_text.size());
}

void RecordValues::Builder::setValue(int slot, const QVariant& value)
{
    const RecordLayout::Slot& s = m_layout.slot(slot);
    if (!value.isValid() || value.isNull())
        return setNull(slot);
    if (s.text) {
        if (const QString* text = heldText(value))
            return setText(slot, *text); // no copy
        return setText(slot, value.toString());
    }
    if (s.type == FieldType::Date || s.type == FieldType::DateTime)
        return setReal(slot, value.toDouble());
    setInteger(slot, value.toLongLong());
}

RecordValues RecordValues::Builder::finish()
{
    // Text slots never set are empty runs at the current end.
    quint32 end = 0;
    for (quint32& textEnd : m_textEnds) {
        if (textEnd < end)
            textEnd = end;
        end = textEnd;
    }
    const size_t bytes = sizeof(Block) + m_nulls.size() * sizeof(quint64) +
                         m_numbers.size() * sizeof(qint64) + m_textEnds.size() * sizeof(quint32) +
                         m_text.size() * sizeof(char16_t);
    void* memory = std::malloc(bytes);
    if (!memory)
        throw std::bad_alloc();
    Block* block = new (memory) Block;
    block->nullWords = quint32(m_nulls.size());
    block->numberCount = quint32(m_numbers.size());
    block->textCount = quint32(m_textEnds.size());
    auto* out = reinterpret_cast<char*>(block->nulls());
    const auto put = [&out](const void* data, size_t size) {
        if (size)
            std::memcpy(out, data, size);
        out += size;
    };
    put(m_nulls.data(), m_nulls.size() * sizeof(quint64));
    put(m_numbers.data(), m_numbers.size() * sizeof(qint64));
    put(m_textEnds.data(), m_textEnds.size() * sizeof(quint32));
    put(m_text.data(), m_text.size() * sizeof(char16_t));

    // Ready for the next record.
    m_nulls = m_allNull;
    std::fill(m_textEnds.begin(), m_textEnds.end(), 0);
    m_text.clear();
    return RecordValues(block);
}
