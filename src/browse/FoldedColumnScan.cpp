#include "FoldedColumnScan.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The needle with what every candidate position is tested against.
struct Needle {
    std::string_view text;
#if defined(__SSE2__)
    __m128i first, last;
#endif
    explicit Needle(std::string_view needle) : text(needle)
    {
#if defined(__SSE2__)
        first = _mm_set1_epi8(needle.front());
        last = _mm_set1_epi8(needle.back());
#endif
    }
    // Whether the needle is at `candidate`, whose first and last bytes are known to match.
    bool middleMatches(const char* candidate) const
    {
        return text.size() <= 2 ||
               std::memcmp(candidate + 1, text.data() + 1, text.size() - 2) == 0;
    }
};

// Where the needle first occurs in data[at, to), or `to`. Reads up to 15 bytes past `to`.
inline size_t findNeedle(const char* data, size_t at, size_t to, const Needle& needle)
{
    const size_t length = needle.text.size();
    if (to < at + length)
        return to;
    const size_t lastStart = to - length;
#if defined(__SSE2__)
    // Sixteen candidate starts at a time: a start is looked at closer only where both the
    // needle's first and last bytes are in place.
    for (; at <= lastStart; at += 16) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i atLast =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + length - 1));
        unsigned bits = unsigned(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(atFirst, needle.first), _mm_cmpeq_epi8(atLast, needle.last))));
        if (lastStart - at < 15)
            bits &= (2u << (lastStart - at)) - 1;
        for (; bits; bits &= bits - 1) {
            const size_t candidate = at + size_t(__builtin_ctz(bits));
            if (needle.middleMatches(data + candidate))
                return candidate;
        }
    }
    return to;
#else
    for (; at <= lastStart; ++at)
        if (data[at] == needle.text.front() && data[at + length - 1] == needle.text.back() &&
            needle.middleMatches(data + at))
            return at;
    return to;
#endif
}

// Runs work(first, end) over parts of [0, slotCount), one per core, when there is enough work
// to be worth a thread.
template <typename Work>
void splitBetweenCores(int slotCount, bool worthSplitting, const Work& work)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (cores == 1 || !worthSplitting) {
        work(0, slotCount);
        return;
    }
    const int parts = int(std::min(cores, 8u));
    std::vector<std::future<void>> others;
    for (int part = 1; part < parts; ++part) {
        const int first = int(qint64(slotCount) * part / parts);
        const int end = int(qint64(slotCount) * (part + 1) / parts);
        others.push_back(std::async(std::launch::async, [&work, first, end] { work(first, end); }));
    }
    work(0, int(qint64(slotCount) / parts));
    for (std::future<void>& other : others)
        other.get();
}

// Below this many bytes or slots a second thread costs more than it saves.
constexpr size_t ParallelFrom = 1 << 18;

} // namespace

void markSlotsHolding(const FoldedColumnView& column, std::string_view needle, int firstSlot,
                      int endSlot, std::vector<std::uint8_t>& marks)
{
    if (needle.empty() || firstSlot >= endSlot)
        return;
    const Needle prepared(needle);
    const quint32* ends = column.ends;
    const size_t textEnd = ends[endSlot - 1];
    size_t from = firstSlot == 0 ? 0 : ends[firstSlot - 1];
    int slot = firstSlot;
    while (slot < endSlot) {
        const size_t found = findNeedle(column.text, from, textEnd, prepared);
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

void markAllSlotsHolding(const FoldedColumnView& column, std::string_view needle,
                         std::vector<std::uint8_t>& marks)
{
    const int slotCount = column.slotCount;
    const size_t bytes = slotCount ? column.ends[slotCount - 1] : 0;
    splitBetweenCores(slotCount, bytes >= ParallelFrom, [&](int first, int end) {
        markSlotsHolding(column, needle, first, end, marks);
    });
}

void unmarkSlotsLacking(const FoldedColumnView& column, std::string_view needle,
                        std::vector<std::uint8_t>& marks)
{
    if (needle.empty())
        return;
    const int slotCount = std::min(column.slotCount, int(marks.size()));
    splitBetweenCores(slotCount, size_t(slotCount) >= ParallelFrom / 4, [&](int first, int end) {
        const Needle prepared(needle);
        const quint32* ends = column.ends;
        for (int slot = first; slot < end; ++slot) {
            if (!marks[size_t(slot)])
                continue;
            const size_t begin = slot == 0 ? 0 : ends[slot - 1];
            const size_t length = ends[slot] - begin;
            if (findNeedle(column.text + begin, 0, length, prepared) == length)
                marks[size_t(slot)] = 0;
        }
    });
}

bool slotHolds(const FoldedColumnView& column, int slot, std::string_view needle)
{
    if (needle.empty())
        return true;
    const std::string_view text = column.slotText(slot);
    return findNeedle(text.data(), 0, text.size(), Needle(needle)) != text.size();
}
