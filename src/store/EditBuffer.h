#pragma once

#include "FieldDef.h"
#include "RecordValues.h"

#include <QString>
#include <QVariant>
#include <vector>

// The stored values of the row being edited, one per field, held as a packed record holds
// them: text, a whole number (a blob's is its size) or a day number. Saving a row reads them
// without building a QVariant for each field.
class EditBuffer {
public:
    // Every field empty again; the slots and their memory are kept for the next edit.
    void reset(int fieldCount);
    void load(const RecordLayout& layout, const RecordValues& values);

    bool isNull(int field) const { return m_values[size_t(field)].kind == Kind::Null; }
    // As a packed record gives it: the field's type decides what a number becomes.
    QVariant value(int field, FieldType type) const;

    void setNull(int field) { m_values[size_t(field)].kind = Kind::Null; }
    void setText(int field, const QString& text);
    void setNumber(int field, qint64 number);
    void setDayNumber(int field, double dayNumber);
    // A value already converted to the field's type, or an invalid one for none.
    void set(int field, FieldType type, const QVariant& value);

    void pack(const RecordLayout& layout, RecordValues::Builder& builder) const;

private:
    enum class Kind : quint8 { Null, Text, Number, DayNumber };
    struct Value {
        Kind kind = Kind::Null;
        qint64 number = 0;
        double dayNumber = 0;
        QString text;
    };
    Value& given(int field); // noted for the next reset

    std::vector<Value> m_values;
    std::vector<int> m_given; // the fields given a value since the last reset
};
