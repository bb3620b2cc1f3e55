#include "filter/CaselessSearch.h"

#include <emmintrin.h>

#include <cstdint>

#include "filter/CaseFold.h"

namespace {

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

// The lanes of `a` equal to any of the variants.
template <class Unit>
inline __m128i AnyOf(__m128i a, const __m128i (&variants)[kMaxCaseVariants]) noexcept {
    __m128i any = Equal(a, variants[0], Unit());
    for (size_t k = 1; k < kMaxCaseVariants; ++k)
        any = _mm_or_si128(any, Equal(a, variants[k], Unit()));
    return any;
}

template <class Unit>
std::basic_string<Unit> Padded(std::basic_string<Unit> variants) {
    while (variants.size() < kMaxCaseVariants) variants.push_back(variants.back());
    return variants;
}

std::string NarrowVariants(std::u16string_view wide) {
    std::string narrow;
    for (const char16_t unit : wide)
        if (unit < 256) narrow.push_back(static_cast<char>(unit));
    return narrow;
}

inline char16_t Widen(char unit) {
    return static_cast<unsigned char>(unit);
}
inline char16_t Widen(char16_t unit) {
    return unit;
}

}  // namespace

CaselessTerm::CaselessTerm(std::u16string_view term)
    : m_folded(FoldCase(term)), m_fold(CaseFoldTable()) {
    if (m_folded.empty()) return;
    for (const char16_t unit : m_folded)
        if (NarrowVariants(CaseVariants(unit)).empty()) m_bFitsNarrow = false;
    const std::u16string first = CaseVariants(m_folded.front());
    const std::u16string last = CaseVariants(m_folded.back());
    m_firstWide = Padded(first);
    m_lastWide = Padded(last);
    if (!m_bFitsNarrow) return;
    m_firstNarrow = Padded(NarrowVariants(first));
    m_lastNarrow = Padded(NarrowVariants(last));
}

template <class Unit>
bool CaselessTerm::EqualsAt(const Unit* at) const noexcept {
    for (size_t j = 0; j < m_folded.size(); ++j)
        if (m_fold[Widen(at[j])] != m_folded[j]) return false;
    return true;
}

template <class Unit>
size_t CaselessTerm::Search(std::basic_string_view<Unit> text, size_t from,
                            const std::basic_string<Unit>& firstUnits,
                            const std::basic_string<Unit>& lastUnits) const noexcept {
    constexpr size_t kLanes = 16 / sizeof(Unit);
    constexpr size_t npos = std::basic_string_view<Unit>::npos;
    const size_t m = m_folded.size();
    if (m == 0) return from <= text.size() ? from : npos;
    if (from > text.size() || m > text.size() - from) return npos;
    const Unit* hay = text.data();
    const size_t last = text.size() - m;
    size_t at = from;
    if (last + 1 - at >= kLanes) {
        __m128i first[kMaxCaseVariants], tail[kMaxCaseVariants];
        for (size_t k = 0; k < kMaxCaseVariants; ++k) {
            first[k] = Splat(firstUnits[k]);
            tail[k] = Splat(lastUnits[k]);
        }
        for (; at + kLanes <= last + 1; at += kLanes) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at + m - 1));
            unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(AnyOf<Unit>(a, first), AnyOf<Unit>(b, tail))));
            while (mask != 0) {
                const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
                const size_t pos = at + bit / sizeof(Unit);
                if (EqualsAt(hay + pos)) return pos;
                mask &= ~(((1u << sizeof(Unit)) - 1) << bit);
            }
        }
    }
    for (; at <= last; ++at)
        if (EqualsAt(hay + at)) return at;
    return npos;
}

size_t CaselessTerm::Find(std::u16string_view text, size_t from) const noexcept {
    return Search(text, from, m_firstWide, m_lastWide);
}

size_t CaselessTerm::Find(std::string_view text, size_t from) const noexcept {
    if (!m_bFitsNarrow) return std::string_view::npos;
    return Search(text, from, m_firstNarrow, m_lastNarrow);
}

bool CaselessTerm::Equals(const WStr& text) const noexcept {
    if (text.size() != m_folded.size()) return false;
    if (text.IsNarrow()) return m_bFitsNarrow && EqualsAt(text.Narrow().data());
    return EqualsAt(text.Wide().data());
}
