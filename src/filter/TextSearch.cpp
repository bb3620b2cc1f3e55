#include "filter/TextSearch.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "filter/SseLanes.h"

namespace {

// The candidates among the lane's worth of positions from `at`, one bit per byte: those
// with the term's first and last units in place.
template <class Unit>
inline unsigned Candidates(const Unit* hay, size_t at, size_t m, __m128i first,
                           __m128i tail) noexcept {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at + m - 1));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(Equal(a, first, Unit()), Equal(b, tail, Unit()))));
}

// Whether a candidate of `mask` (bits of the bytes from `at`) starts a match.
template <class Unit>
inline bool Verify(const Unit* hay, size_t at, uint64_t mask,
                   std::basic_string_view<Unit> term) noexcept {
    while (mask != 0) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(mask));
        const size_t pos = at + bit / sizeof(Unit);
        if (std::memcmp(hay + pos + 1, term.data() + 1, (term.size() - 1) * sizeof(Unit)) == 0)
            return true;
        mask &= ~(((uint64_t(1) << sizeof(Unit)) - 1) << bit);
    }
    return false;
}

template <class Unit>
bool Contains(std::basic_string_view<Unit> text, std::basic_string_view<Unit> term) noexcept {
    constexpr size_t kLanes = 16 / sizeof(Unit);
    const size_t m = term.size();
    const size_t n = text.size();
    if (m == 0) return true;
    if (m > n) return false;
    const Unit* hay = text.data();
    const size_t last = n - m;  // the last position a match can start at
    if (last + 1 >= kLanes) {
        const __m128i first = Splat(term[0]);
        const __m128i tail = Splat(term[m - 1]);
        size_t at = 0;
        // Two lanes' worth at a time: most texts hold no candidate at all.
        for (; at + 2 * kLanes <= last + 1; at += 2 * kLanes) {
            const uint64_t mask = Candidates(hay, at, m, first, tail) |
                                  uint64_t(Candidates(hay, at + kLanes, m, first, tail)) << 16;
            if (mask != 0 && Verify(hay, at, mask, term)) return true;
        }
        if (at + kLanes <= last + 1) {
            if (Verify(hay, at, Candidates(hay, at, m, first, tail), term)) return true;
            at += kLanes;
        }
        // The positions left over are covered by one lane's worth ending at the last one,
        // which looks at some positions twice rather than one at a time.
        return at <= last && Verify(hay, last + 1 - kLanes,
                                    Candidates(hay, last + 1 - kLanes, m, first, tail), term);
    }
    for (size_t i = 0; i <= last; ++i) {
        if (hay[i] == term[0] && hay[i + m - 1] == term[m - 1] &&
            std::memcmp(hay + i, term.data(), m * sizeof(Unit)) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool ContainsText(std::u16string_view text, std::u16string_view term) noexcept {
    return Contains(text, term);
}

bool ContainsText(std::string_view text, std::string_view term) noexcept {
    return Contains(text, term);
}

SearchTerm::SearchTerm(std::u16string_view term) : wide(term), bFitsNarrow(FitsNarrow(term)) {
    if (!bFitsNarrow) return;
    narrow.resize(term.size());
    NarrowUnits(term, narrow.data());
}
