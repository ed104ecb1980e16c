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

// Appends, in ascending order, every slot s in [firstSlot, endSlot) whose text holds the needle
// (never empty). The whole column is searched at once rather than slot by slot, comparing the
// needle's first and last bytes sixteen positions at a time, so a search over a million short
// texts runs at the speed of reading them.
void appendSlotsHolding(const FoldedColumnView& column, std::string_view needle, int firstSlot,
                        int endSlot, std::vector<int>& slots);

// Every slot whose text holds the needle, in ascending order; the column is split between the
// processor's cores when it is large.
std::vector<int> slotsHolding(const FoldedColumnView& column, std::string_view needle);

// Keeps, in order, only the listed slots whose text holds the needle: a search that narrows an
// earlier one looks at the slots still in and no others, their texts fetched ahead of need and
// the list split between the cores when it is long.
void keepSlotsHolding(const FoldedColumnView& column, std::string_view needle,
                      std::vector<int>& slots);

// Whether the slot's text holds the needle.
bool slotHolds(const FoldedColumnView& column, int slot, std::string_view needle);
