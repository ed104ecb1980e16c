#pragma once

#include <QtGlobal>
#include <cstdint>
#include <string_view>
#include <vector>

// One folded text per contact slot, laid end to end: slot s holds text[ends[s-1], ends[s]).
// At least ScanPadding readable bytes follow the last text, so that a search may read a whole
// block past the end of any text.
struct FoldedColumnView {
    static constexpr size_t ScanPadding = 32;

    const char* text = nullptr;
    const quint32* ends = nullptr;
    int slotCount = 0;

    std::string_view slotText(int slot) const
    {
        const quint32 begin = slot == 0 ? 0 : ends[slot - 1];
        return {text + begin, size_t(ends[slot] - begin)};
    }
};

// Sets marks[s] to 1 for every slot s in [firstSlot, endSlot) whose text holds the needle and
// leaves the others as they are. The whole column is searched at once rather than slot by slot,
// comparing the needle's first and last bytes sixteen positions at a time, so a search over a
// million short texts runs at the speed of reading them.
void markSlotsHolding(const FoldedColumnView& column, std::string_view needle, int firstSlot,
                      int endSlot, std::vector<std::uint8_t>& marks);

// The same over every slot, split between the processor's cores when the column is large.
void markAllSlotsHolding(const FoldedColumnView& column, std::string_view needle,
                         std::vector<std::uint8_t>& marks);

// Clears marks[s] for every marked slot s whose text does not hold the needle: a search that
// narrows an earlier one looks only at the slots that are still in, one by one, split between
// the cores when they are many.
void unmarkSlotsLacking(const FoldedColumnView& column, std::string_view needle,
                        std::vector<std::uint8_t>& marks);

// Whether the slot's text holds the needle (never empty).
bool slotHolds(const FoldedColumnView& column, int slot, std::string_view needle);
