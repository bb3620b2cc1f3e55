#include "filter/TextSearch.h"

#include <emmintrin.h>

#include <cstring>

bool ContainsText(std::u16string_view text, std::u16string_view term) noexcept {
    const size_t m = term.size();
    const size_t n = text.size();
    if (m == 0) return true;
    if (m > n) return false;
    const char16_t* hay = text.data();
    const size_t last = n - m;  // the last position a match can start at
    // Eight positions at a time: a candidate has the term's first and last units in place.
    const __m128i first = _mm_set1_epi16(static_cast<short>(term[0]));
    const __m128i tail = _mm_set1_epi16(static_cast<short>(term[m - 1]));
    size_t i = 0;
    for (; i + 8 <= last + 1; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + m - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, tail))));
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            const size_t pos = i + bit / 2;
            if (std::memcmp(hay + pos + 1, term.data() + 1, (m - 1) * sizeof(char16_t)) == 0)
                return true;
            mask &= ~(3u << bit);
        }
    }
    for (; i <= last; ++i) {
        if (hay[i] == term[0] && hay[i + m - 1] == term[m - 1] &&
            std::memcmp(hay + i, term.data(), m * sizeof(char16_t)) == 0)
            return true;
    }
    return false;
}

bool ContainsText(std::string_view text, std::string_view term) noexcept {
    const size_t m = term.size();
    const size_t n = text.size();
    if (m == 0) return true;
    if (m > n) return false;
    const char* hay = text.data();
    const size_t last = n - m;
    // Sixteen positions at a time, as above.
    const __m128i first = _mm_set1_epi8(term[0]);
    const __m128i tail = _mm_set1_epi8(term[m - 1]);
    size_t i = 0;
    for (; i + 16 <= last + 1; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + m - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, tail))));
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (std::memcmp(hay + i + bit + 1, term.data() + 1, m - 1) == 0) return true;
            mask &= mask - 1;
        }
    }
    for (; i <= last; ++i) {
        if (hay[i] == term[0] && hay[i + m - 1] == term[m - 1] &&
            std::memcmp(hay + i, term.data(), m) == 0)
            return true;
    }
    return false;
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
