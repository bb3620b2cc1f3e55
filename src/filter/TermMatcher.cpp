/*
 * Turns a term box's text into terms or a pattern, then tests fields and locates matches with
 * them. The constructor fixes the kind of matching once, and Matches switches on it. Spans picks
 * one of three helpers instead: merged runs for plain terms, or successive leftmost matches for
 * caseless terms and patterns.
 */
#include "filter/TermMatcher.h"

#include <algorithm>

// The views point into `text`, which must outlive them. "a||b|" gives "a" and "b".
std::vector<std::u16string_view> SplitTerms(std::u16string_view text) {
    std::vector<std::u16string_view> terms;
    size_t start = 0;
    while (start < text.size()) {
        size_t bar = text.find(u'|', start);
        if (bar == std::u16string_view::npos) bar = text.size();
        if (bar > start) terms.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return terms;
}

namespace {

constexpr size_t npos = std::u16string_view::npos;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Where the runs of occurrences of the terms lie, overlapping and touching ones merged.
std::vector<MatchSpan> TermRuns(std::u16string_view text, std::span<const SearchTerm> terms) {
    std::vector<MatchSpan> found;
    // Stepping on by one unit also finds occurrences that overlap: "aa" in "aaaa" is found at 0, 1
    // and 2, which merge into 0 to 4.
    for (const SearchTerm& term : terms)
        for (size_t at = text.find(term.wide); at != npos; at = text.find(term.wide, at + 1))
            found.push_back({at, at + term.wide.size()});
    std::sort(found.begin(), found.end(),
              [](const MatchSpan& a, const MatchSpan& b) { return a.begin < b.begin; });
    std::vector<MatchSpan> merged;
    for (const MatchSpan& span : found) {
        if (!merged.empty() && span.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    }
    return merged;
}

// Each leftmost occurrence of a term after the one before; at one place the first term wins.
std::vector<MatchSpan> CaselessSpans(std::u16string_view text,
                                     std::span<const CaselessTerm> terms) {
    std::vector<MatchSpan> spans;
    for (size_t from = 0;;) {
        // npos lies beyond any real position, so the first hit replaces it; if it is still there
        // after all terms, the text holds no further match.
        MatchSpan best{npos, npos};
        for (const CaselessTerm& term : terms) {
            const size_t at = term.Find(text, from);
            if (at < best.begin) best = {at, at + term.size()};
        }
        if (best.begin == npos) return spans;
        spans.push_back(best);
        from = best.end;
    }
}

std::vector<MatchSpan> PatternSpans(std::u16string_view text, const Pattern& pattern) {
    std::vector<MatchSpan> spans;
    MatchSpan match{};
    // `from` may equal the size, as a pattern can match emptily at the end; the step after that
    // ends the loop. Any outcome other than a match ends it too.
    for (size_t from = 0;
         from <= text.size() && pattern.Search(text, from, match) == Pattern::Outcome::Match;) {
        if (match.end > match.begin) {
            spans.push_back(match);
            from = match.end;
            continue;
        }
        // An empty match shows nothing; the next search starts a character further on.
        from = match.end + 1;
        // Keeps the next search from starting inside a surrogate pair: after an empty match at 4,
        // with a pair at 4 and 5, it starts at 6.
        if (from < text.size() && IsHighSurrogate(text[from - 1]) && IsLowSurrogate(text[from]))
            ++from;
    }
    return spans;
}

}  // namespace

TermMatcher::TermMatcher(const WStr& text, MatchMode mode, MatchScope scope)
    : m_text(text), m_mode(mode) {
    // The views in `units` may point into this buffer, so it has to live until the terms are
    // built.
    std::u16string buffer;
    const std::u16string_view units = m_text.View(buffer);
    if (mode.bRegex) {
        m_kind = Kind::Pattern;
        m_pattern =
            std::make_shared<const Pattern>(units, mode.bIgnoreCase, scope == MatchScope::Whole);
        return;
    }
    for (const std::u16string_view term : SplitTerms(units)) {
        // Filled when ignoring case as well, since Terms() reports from this list.
        m_terms.emplace_back(term);
        if (mode.bIgnoreCase) m_caseless.emplace_back(term);
    }
    if (mode.bIgnoreCase)
        m_kind = scope == MatchScope::Whole ? Kind::WholeCaseless : Kind::Caseless;
    else
        m_kind = scope == MatchScope::Whole ? Kind::WholeTerms : Kind::Terms;
}

bool TermMatcher::Matches(std::u16string_view field) const {
    switch (m_kind) {
        case Kind::Terms:
            return std::any_of(m_terms.begin(), m_terms.end(), [&](const SearchTerm& term) {
                return ContainsText(field, term.wide);
            });
        case Kind::WholeTerms:
            return std::any_of(m_terms.begin(), m_terms.end(),
                               [&](const SearchTerm& term) { return field == term.wide; });
        case Kind::Caseless:
        case Kind::WholeCaseless:
            // The explicit WStr selects the other overload, where the caseless terms are tested,
            // so this does not call itself.
            return Matches(WStr(field));
        case Kind::Pattern: {
            MatchSpan match{};
            return m_pattern->Search(field, 0, match) == Pattern::Outcome::Match;
        }
    }
    return false;
}

std::vector<MatchSpan> TermMatcher::Spans(std::u16string_view text) const {
    // Tested before the case toggle, as a pattern may ignore case too and m_caseless is then
    // empty.
    if (m_pattern) return PatternSpans(text, *m_pattern);
    if (m_mode.bIgnoreCase) return CaselessSpans(text, m_caseless);
    return TermRuns(text, m_terms);
}

const PatternFault* TermMatcher::Fault() const {
    // Hands out a pointer rather than a copy, so callers should not keep it beyond the matcher.
    return m_pattern && m_pattern->Fault() ? &*m_pattern->Fault() : nullptr;
}
