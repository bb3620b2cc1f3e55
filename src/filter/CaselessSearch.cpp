#include "filter/CaselessSearch.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "filter/CaseFold.h"
#include "filter/SseLanes.h"

namespace {

// Where the lanes hold one of a unit's case variants. Most are an ASCII letter's two cases,
// which differ in bit 0x20 alone: one OR and one compare tell them, as fast as a plain search.
template <class Unit>
struct CaseBitProbe {
    __m128i bit, value;
    __m128i operator()(__m128i a) const { return Equal(_mm_or_si128(a, bit), value, Unit()); }
};
// Any other set, up to kMaxCaseVariants units, compared one by one.
template <class Unit>
struct VariantsProbe {
    __m128i variants[kMaxCaseVariants];
    __m128i operator()(__m128i a) const {
        __m128i any = Equal(a, variants[0], Unit());
        for (size_t k = 1; k < kMaxCaseVariants; ++k)
            any = _mm_or_si128(any, Equal(a, variants[k], Unit()));
        return any;
    }
};

// Whether the variants are one unit, or two that differ in bit 0x20 alone.
template <class Unit>
bool DiffersInCaseBit(const std::basic_string<Unit>& variants) {
    return variants.size() == 1 || (variants.size() == 2 && (variants[0] ^ variants[1]) == 0x20);
}

template <class Unit>
CaseBitProbe<Unit> CaseBit(const std::basic_string<Unit>& variants) {
    const Unit bit = variants.size() == 1 ? Unit(0) : Unit(0x20);
    return {Splat(bit), Splat(static_cast<Unit>(variants.back() | bit))};
}

template <class Unit>
VariantsProbe<Unit> Variants(const std::basic_string<Unit>& variants) {
    VariantsProbe<Unit> probe;
    for (size_t k = 0; k < kMaxCaseVariants; ++k)
        probe.variants[k] = Splat(variants[std::min(k, variants.size() - 1)]);
    return probe;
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
    m_firstWide = first;
    m_lastWide = last;
    if (!m_bFitsNarrow) return;
    m_firstNarrow = NarrowVariants(first);
    m_lastNarrow = NarrowVariants(last);
}

template <class Unit>
bool CaselessTerm::EqualsAt(const Unit* at) const noexcept {
    for (size_t j = 0; j < m_folded.size(); ++j)
        if (m_fold[Widen(at[j])] != m_folded[j]) return false;
    return true;
}

template <class Unit>
size_t CaselessTerm::Search(std::basic_string_view<Unit> text, size_t from,
                            const std::basic_string<Unit>& first,
                            const std::basic_string<Unit>& last) const noexcept {
    if (DiffersInCaseBit(first) && DiffersInCaseBit(last))
        return Scan(text, from, CaseBit(first), CaseBit(last));
    return Scan(text, from, Variants(first), Variants(last));
}

template <class Unit, class Probe>
size_t CaselessTerm::Scan(std::basic_string_view<Unit> text, size_t from, const Probe& first,
                          const Probe& tail) const noexcept {
    constexpr size_t kLanes = 16 / sizeof(Unit);
    constexpr size_t npos = std::basic_string_view<Unit>::npos;
    const size_t m = m_folded.size();
    if (from > text.size() || m > text.size() - from) return npos;
    const Unit* hay = text.data();
    const size_t last = text.size() - m;
    // The candidates among the lane's worth of places from `at`, one bit a byte: those with
    // a variant of the term's first and last units in place.
    auto candidates = [&](size_t at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at + m - 1));
        return static_cast<uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first(a), tail(b)))));
    };
    auto verify = [&](size_t at, uint64_t mask) {
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctzll(mask));
            const size_t pos = at + bit / sizeof(Unit);
            if (EqualsAt(hay + pos)) return pos;
            mask &= ~(((uint64_t(1) << sizeof(Unit)) - 1) << bit);
        }
        return npos;
    };
    size_t at = from;
    // Two lanes' worth at a time: most texts hold no candidate at all.
    for (; at + 2 * kLanes <= last + 1; at += 2 * kLanes) {
        const uint64_t mask = candidates(at) | candidates(at + kLanes) << 16;
        if (mask == 0) continue;
        if (const size_t pos = verify(at, mask); pos != npos) return pos;
    }
    if (at + kLanes <= last + 1) {
        if (const size_t pos = verify(at, candidates(at)); pos != npos) return pos;
        at += kLanes;
    }
    if (at > last) return npos;
    if (last + 1 >= kLanes) {
        // What is left is covered by one lane's worth ending at the last place, less the
        // places before `at`, which are done.
        const size_t start = last + 1 - kLanes;
        const unsigned done = static_cast<unsigned>((at - std::min(at, start)) * sizeof(Unit));
        return verify(start, candidates(start) & ~((uint64_t(1) << done) - 1));
    }
    for (; at <= last; ++at)
        if (m_fold[Widen(hay[at])] == m_folded[0] && EqualsAt(hay + at)) return at;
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
