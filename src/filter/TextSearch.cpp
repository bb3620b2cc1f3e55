#include "filter/TextSearch.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// The SSE2 compare of one unit type: sixteen lanes of bytes or eight of UTF-16 units.
__m128i Splat(char unit) {
    return _mm_set1_epi8(unit);
}
__m128i Splat(char16_t unit) {
    return _mm_set1_epi16(static_cast<short>(unit));
}
__m128i Equal(__m128i a, __m128i b, char) {
    return _mm_cmpeq_epi8(a, b);
}
__m128i Equal(__m128i a, __m128i b, char16_t) {
    return _mm_cmpeq_epi16(a, b);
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
    // A lane's worth of positions at a time: a candidate has the term's first and last
    // units in place.
    const __m128i first = Splat(term[0]);
    const __m128i tail = Splat(term[m - 1]);
    // Whether a lane's worth of positions from `at` holds a match.
    auto matchAt = [&](size_t at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at + m - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(Equal(a, first, Unit()), Equal(b, tail, Unit()))));
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            const size_t pos = at + bit / sizeof(Unit);
            if (std::memcmp(hay + pos + 1, term.data() + 1, (m - 1) * sizeof(Unit)) == 0)
                return true;
            mask &= ~(((1u << sizeof(Unit)) - 1) << bit);
        }
        return false;
    };
    if (last + 1 >= kLanes) {
        for (size_t i = 0; i + kLanes <= last + 1; i += kLanes)
            if (matchAt(i)) return true;
        // The positions left over are covered by one lane's worth ending at the last one,
        // which looks at some positions twice rather than one at a time.
        return (last + 1) % kLanes != 0 && matchAt(last + 1 - kLanes);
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

bool ContainsText(const WStr& text, const SearchTerm& term) noexcept {
    if (!text.IsNarrow()) return ContainsText(text.Wide(), term.wide);
    return term.bFitsNarrow && ContainsText(text.Narrow(), std::string_view(term.narrow));
}

bool EqualsText(const WStr& text, const SearchTerm& term) noexcept {
    if (!text.IsNarrow()) return text.Wide() == term.wide;
    return term.bFitsNarrow && text.Narrow() == term.narrow;
}
