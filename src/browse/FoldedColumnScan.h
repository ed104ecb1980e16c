#pragma once

#include <QtGlobal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One text per contact slot, laid end to end: slot s holds text[ends[s-1], ends[s]).
struct FoldedColumnView {
    std::u16string_view text;
    const quint32* ends = nullptr;
    int slotCount = 0;
};

// Sets marks[s] to 1 for every slot s in [firstSlot, endSlot) whose text holds the needle and
// leaves the others as they are. The whole column is searched at once rather than slot by slot,
// comparing the needle's first and last characters eight positions at a time, so a search over
// a million short texts runs at the speed of reading them.
void markSlotsHolding(const FoldedColumnView& column, std::u16string_view needle, int firstSlot,
                      int endSlot, std::vector<std::uint8_t>& marks);

// The same over every slot, split between the processor's cores when the column is large.
void markAllSlotsHolding(const FoldedColumnView& column, std::u16string_view needle,
                         std::vector<std::uint8_t>& marks);
