#include "FoldedColumnScan.h"

#include <algorithm>
#include <future>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool restMatches(const char16_t* candidate, std::u16string_view needle)
{
    return std::u16string_view(candidate + 1, needle.size() - 1) == needle.substr(1);
}

// Where the needle (never empty) first occurs in text[at, to) from `at` on, character by
// character; `to` when it does not.
size_t findPlainly(const char16_t* data, size_t at, size_t to, std::u16string_view needle)
{
    for (const size_t lastStart = to - needle.size(); at <= lastStart; ++at)
        if (data[at] == needle.front() && restMatches(data + at, needle))
            return at;
    return to;
}

#if defined(__SSE2__)
// The same, eight candidate starts at a time: a start is looked at closer only where both the
// needle's first and last characters are in place.
size_t findNeedleFrom(const char16_t* data, size_t at, size_t to, std::u16string_view needle)
{
    const size_t length = needle.size();
    const __m128i first = _mm_set1_epi16(short(needle.front()));
    const __m128i last = _mm_set1_epi16(short(needle.back()));
    for (; at + 8 + length - 1 <= to; at += 8) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i atLast =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + length - 1));
        unsigned bits = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi16(atFirst, first), _mm_cmpeq_epi16(atLast, last))));
        for (; bits; bits &= bits - 1, bits &= bits - 1) { // two bits per character
            const size_t candidate = at + size_t(__builtin_ctz(bits)) / 2;
            if (restMatches(data + candidate, needle))
                return candidate;
        }
    }
    return findPlainly(data, at, to, needle);
}

#else
const auto findNeedleFrom = findPlainly;
#endif

// Where the needle (never empty) first occurs in text[from, to), or `to`.
size_t findNeedle(std::u16string_view text, size_t from, size_t to, std::u16string_view needle)
{
    if (to - from < needle.size())
        return to;
    return findNeedleFrom(text.data(), from, to, needle);
}

} // namespace

void markSlotsHolding(const FoldedColumnView& column, std::u16string_view needle, int firstSlot,
                      int endSlot, std::vector<std::uint8_t>& marks)
{
    if (needle.empty() || firstSlot >= endSlot)
        return;
    const quint32* ends = column.ends;
    const size_t textEnd = ends[endSlot - 1];
    size_t from = firstSlot == 0 ? 0 : ends[firstSlot - 1];
    int slot = firstSlot;
    while (slot < endSlot) {
        const size_t found = findNeedle(column.text, from, textEnd, needle);
        if (found == textEnd)
            return;
        while (ends[slot] <= found)
            ++slot;
        if (found + needle.size() <= ends[slot]) {
            marks[size_t(slot)] = 1;
            from = ends[slot]; // the rest of this slot's text cannot change its mark
            ++slot;
        } else {
            from = found + 1; // the occurrence runs on into the next slot's text
        }
    }
}

void markAllSlotsHolding(const FoldedColumnView& column, std::u16string_view needle,
                         std::vector<std::uint8_t>& marks)
{
    // Below this many characters a second thread costs more than it saves.
    constexpr size_t ParallelFrom = 1 << 18;
    const int slotCount = column.slotCount;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (cores == 1 || column.text.size() < ParallelFrom) {
        markSlotsHolding(column, needle, 0, slotCount, marks);
        return;
    }
    const int parts = int(std::min(cores, 8u));
    std::vector<std::future<void>> others;
    for (int part = 1; part < parts; ++part) {
        const int first = int(qint64(slotCount) * part / parts);
        const int end = int(qint64(slotCount) * (part + 1) / parts);
        others.push_back(std::async(std::launch::async, [&, first, end] {
            markSlotsHolding(column, needle, first, end, marks);
        }));
    }
    markSlotsHolding(column, needle, 0, int(qint64(slotCount) / parts), marks);
    for (std::future<void>& other : others)
        other.get();
}
