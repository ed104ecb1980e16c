#include "FoldedColumnScan.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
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

// The cores to share work between: all of them when there is enough to be worth a thread.
int coresFor(bool worthSplitting)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return worthSplitting ? int(std::min(cores, 8u)) : 1;
}

// Runs work(part, first, end) over `parts` consecutive parts of [0, count) on `cores` threads,
// this one among them. Each part goes to whichever thread asks first, so a helper that the
// system starts late, on a busy machine, leaves its parts to this thread instead of keeping
// it waiting; only parts a helper has begun are waited for.
template <typename Work> void runInParts(int cores, int parts, size_t count, const Work& work)
{
    if (cores <= 1 || parts <= 1) {
        for (int part = 0; part < parts; ++part)
            work(part, count * size_t(part) / size_t(parts),
                 count * size_t(part + 1) / size_t(parts));
        return;
    }
    struct Shared {
        std::atomic<int> next{0};
        int done = 0; // under the mutex
        std::mutex mutex;
        std::condition_variable allDone;
    };
    const auto shared = std::make_shared<Shared>();
    // A late helper finds every part taken and touches nothing but the shared counters.
    const auto takeParts = [shared, parts, count, &work] {
        for (int part; (part = shared->next.fetch_add(1)) < parts;) {
            work(part, count * size_t(part) / size_t(parts),
                 count * size_t(part + 1) / size_t(parts));
            const std::lock_guard<std::mutex> lock(shared->mutex);
            if (++shared->done == parts)
                shared->allDone.notify_all();
        }
    };
    for (int helper = 1; helper < cores; ++helper)
        std::thread([takeParts] { takeParts(); }).detach();
    takeParts();
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->allDone.wait(lock, [&] { return shared->done == parts; });
}

// Work is cut into this many parts a core, for the cores to share out as they come.
constexpr int PartsPerCore = 4;

// Below this many bytes of text, or listed slots, a second thread costs more than it saves.
constexpr size_t ParallelFromBytes = 1 << 18;
constexpr size_t ParallelFromSlots = 1 << 15;

// Keeps the slots of slots[first, end) whose text holds the needle, writing them from `first` on;
// answers where the kept ones end.
size_t keepHolding(const FoldedColumnView& column, const Needle& needle, int* slots, size_t first,
                   size_t end)
{
    // Texts are fetched this many slots ahead, their bounds twice as far: the listed slots are
    // scattered over a column far larger than the caches.
    constexpr size_t Ahead = 8;
    const quint32* ends = column.ends;
    const auto begin = [ends](int slot) { return slot == 0 ? 0 : ends[slot - 1]; };
    size_t kept = first;
    for (size_t i = first; i < end; ++i) {
        if (i + 2 * Ahead < end)
            __builtin_prefetch(ends + slots[i + 2 * Ahead]);
        if (i + Ahead < end)
            __builtin_prefetch(column.text + begin(slots[i + Ahead]));
        const int slot = slots[i];
        const size_t from = begin(slot);
        const size_t length = ends[slot] - from;
        if (findNeedle(column.text + from, 0, length, needle) != length)
            slots[kept++] = slot;
    }
    return kept;
}

} // namespace

void appendSlotsHolding(const FoldedColumnView& column, std::string_view needle, int firstSlot,
                        int endSlot, std::vector<int>& slots)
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
            slots.push_back(slot);
            from = ends[slot]; // the rest of this slot's text cannot add it again
            ++slot;
        } else {
            from = found + 1; // the occurrence runs on into the next slot's text
        }
    }
}

std::vector<int> slotsHolding(const FoldedColumnView& column, std::string_view needle)
{
    const int slotCount = column.slotCount;
    const size_t bytes = slotCount ? column.ends[slotCount - 1] : 0;
    const int cores = coresFor(bytes >= ParallelFromBytes);
    const int parts = cores * PartsPerCore;
    std::vector<std::vector<int>> found{size_t(parts)};
    runInParts(cores, parts, size_t(slotCount), [&](int part, size_t first, size_t end) {
        appendSlotsHolding(column, needle, int(first), int(end), found[size_t(part)]);
    });
    std::vector<int> slots = std::move(found.front());
    for (int part = 1; part < parts; ++part)
        slots.insert(slots.end(), found[size_t(part)].begin(), found[size_t(part)].end());
    return slots;
}

void keepSlotsHolding(const FoldedColumnView& column, std::string_view needle,
                      std::vector<int>& slots)
{
    if (needle.empty())
        return;
    const Needle prepared(needle);
    const int cores = coresFor(slots.size() >= ParallelFromSlots);
    const int parts = cores * PartsPerCore;
    std::vector<size_t> keptEnds(static_cast<size_t>(parts)), firsts(static_cast<size_t>(parts));
    runInParts(cores, parts, slots.size(), [&](int part, size_t first, size_t end) {
        firsts[size_t(part)] = first;
        keptEnds[size_t(part)] = keepHolding(column, prepared, slots.data(), first, end);
    });
    // Each part kept its slots at its own start: close the gaps between them.
    size_t kept = keptEnds.front();
    for (int part = 1; part < parts; ++part) {
        const size_t first = firsts[size_t(part)], end = keptEnds[size_t(part)];
        std::copy(slots.begin() + qsizetype(first), slots.begin() + qsizetype(end),
                  slots.begin() + qsizetype(kept));
        kept += end - first;
    }
    slots.resize(kept);
}

bool slotHolds(const FoldedColumnView& column, int slot, std::string_view needle)
{
    if (needle.empty())
        return true;
    const std::string_view text = column.slotText(slot);
    return findNeedle(text.data(), 0, text.size(), Needle(needle)) != text.size();
}
