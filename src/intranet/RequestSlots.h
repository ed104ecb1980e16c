#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The 49 text slots h1 to h49 a request is reduced to; slot 0 is never filled.
class RequestSlots {
public:
    static constexpr int Count = 49;

    // Reads the first 49 entries ("name=value"): an entry counts when it starts with a lower-case
    // "h"; the number after it (an optional sign and the digits that follow, 0 when there are
    // none) picks the slot, 1 to 49, that receives the text after the first "=". Later entries
    // overwrite earlier ones; entries without "=" are ignored.
    static RequestSlots fromEntries(const QStringList& entries);

    const QString& h(int slot) const { return m_slots[size_t(slot)]; }
    void set(int slot, const QString& value) { m_slots[size_t(slot)] = value; }

private:
    std::array<QString, Count + 1> m_slots;
};
