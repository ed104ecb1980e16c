/*
 * Holds the row being edited as one tagged value per field and notes which fields were set, so
 * reset empties only those and keeps the vector's memory. load fills the buffer from a packed
 * record, value and set convert through QVariant, and pack writes each non-null field into the
 * builder's slot.
 */
#include "EditBuffer.h"

void EditBuffer::reset(int fieldCount)
{
    // Only the fields noted since the last reset are cleared, and their text is released. resize
    // then drops or adds trailing fields to fit fieldCount.
    for (const int field : m_given) {
        Value& value = m_values[size_t(field)];
        value.kind = Kind::Null;
        value.text = QString();
    }
    m_given.clear();
    m_values.resize(size_t(fieldCount));
}

EditBuffer::Value& EditBuffer::given(int field)
{
    Value& value = m_values[size_t(field)];
    // A field is noted only when it goes from null to set, so setting it twice notes it once.
    if (value.kind == Kind::Null)
        m_given.push_back(field);
    return value;
}

void EditBuffer::load(const RecordLayout& layout, const RecordValues& values)
{
    for (int slot = 0; slot < layout.slotCount(); ++slot) {
        // Null slots are skipped and leave the field as it was, so loading into a freshly reset
        // buffer keeps them null.
        if (values.isNull(layout, slot))
            continue;
        const RecordLayout::Slot& s = layout.slot(slot);
        if (s.text)
            setText(s.fieldIndex, values.text(layout, slot).toString());
        else if (isDateType(s.type))
            setDayNumber(s.fieldIndex, values.real(layout, slot));
        else
            setNumber(s.fieldIndex, values.integer(layout, slot));
    }
}

QVariant EditBuffer::value(int field, FieldType type) const
{
    const Value& value = m_values[size_t(field)];
    switch (value.kind) {
    case Kind::Null:
        return {};
    case Kind::Text:
        return value.text;
    case Kind::DayNumber:
        return value.dayNumber;
    case Kind::Number:
        break;
    }
    // Integer and AutoInc fields come back as int. Any other number type, such as a blob's size,
    // comes back as the full qint64.
    if (type == FieldType::Integer || type == FieldType::AutoInc)
        return int(value.number);
    return value.number;
}

void EditBuffer::setText(int field, const QString& text)
{
    Value& value = given(field);
    value.kind = Kind::Text;
    value.text = text;
}

void EditBuffer::setNumber(int field, qint64 number)
{
    Value& value = given(field);
    value.kind = Kind::Number;
    value.number = number;
}

void EditBuffer::setDayNumber(int field, double dayNumber)
{
    Value& value = given(field);
    value.kind = Kind::DayNumber;
    value.dayNumber = dayNumber;
}

void EditBuffer::set(int field, FieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        setNull(field);
    else if (type == FieldType::String || type == FieldType::Memo)
        setText(field, value.toString());
    else if (isDateType(type))
        setDayNumber(field, value.toDouble());
    else
        setNumber(field, value.toLongLong());
}

void EditBuffer::pack(const RecordLayout& layout, RecordValues::Builder& builder) const
{
    // The builder starts every slot null.
    for (int slot = 0; slot < layout.slotCount(); ++slot) {
        // Each slot is mapped back to its field through fieldIndex, and a field with no slot is
        // not packed.
        const Value& value = m_values[size_t(layout.slot(slot).fieldIndex)];
        switch (value.kind) {
        case Kind::Null:
            break;
        case Kind::Text:
            builder.setText(slot, value.text);
            break;
        case Kind::Number:
            builder.setInteger(slot, value.number);
            break;
        case Kind::DayNumber:
            builder.setReal(slot, value.dayNumber);
            break;
        }
    }
}
