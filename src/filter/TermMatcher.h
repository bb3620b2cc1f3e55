#pragma once
// A term box's text compiled once, when the text or its toggles change, into what every user
// of the box asks of it: the pass, AppendLog and the cli's stream whether a field matches
// (Matches), the painter where it matches (Spans).
//
// Left as it starts, a box holds case-sensitive substring terms split at "|". Ignore case
// folds both sides by Unicode simple case folding; a regular expression takes the box's
// whole text as one pattern, "|" included.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "filter/CaselessSearch.h"
#include "filter/Pattern.h"
#include "filter/TextSearch.h"
#include "platform/WStr.h"

// A term list split at "|": runs of bars count as one, empty terms never occur.
std::vector<std::u16string_view> SplitTerms(std::u16string_view text);

// The two toggles of a term box.
struct MatchMode {
    bool bIgnoreCase = false;
    bool bRegex = false;
    bool IsDefault() const { return !bIgnoreCase && !bRegex; }
    friend bool operator==(const MatchMode&, const MatchMode&) = default;
};

// Whether a match may lie anywhere in the field, or must be all of it (Tag Remove).
enum class MatchScope { Part, Whole };

class TermMatcher {
public:
    TermMatcher() = default;
    TermMatcher(const WStr& text, MatchMode mode, MatchScope scope);
    // A term list in the default mode, as a box with no toggle on holds it.
    TermMatcher(std::u16string_view text)  // NOLINT: converts as the text it is made of
        : TermMatcher(WStr(text), MatchMode(), MatchScope::Part) {}
    TermMatcher(const char16_t* text)  // NOLINT
        : TermMatcher(std::u16string_view(text)) {}

    const WStr& Text() const { return m_text; }
    MatchMode Mode() const { return m_mode; }
    // A box without text tests nothing; one whose text has no terms matches nothing.
    bool empty() const { return m_text.empty(); }

    bool Matches(const WStr& field) const;
    bool Matches(std::u16string_view field) const;
    // Where `text` matches, in increasing order, never overlapping. In the default mode these
    // are the runs of occurrences of the terms, overlapping or touching ones merged into one;
    // with a toggle on, each leftmost match after the one before, empty matches left out.
    std::vector<MatchSpan> Spans(std::u16string_view text) const;

    // The terms the text splits into, in both modes that split it; none for a pattern.
    std::span<const SearchTerm> Terms() const { return m_terms; }
    // Why the pattern does not compile; null when it does, or the box holds no pattern.
    const PatternFault* Fault() const;
    // The fields of records the pattern's limits stopped since ForgetCostly; such a field
    // never matches.
    int64_t CostlyCount() const { return m_pattern ? m_pattern->CostlyCount() : 0; }
    void ForgetCostly() const {
        if (m_pattern) m_pattern->ForgetCostly();
    }

private:
    enum class Kind { Terms, WholeTerms, Caseless, WholeCaseless, Pattern };

    WStr m_text;
    MatchMode m_mode;
    Kind m_kind = Kind::Terms;
    std::vector<SearchTerm> m_terms;
    std::vector<CaselessTerm> m_caseless;
    std::shared_ptr<const Pattern> m_pattern;
};

// Inline, as a pass calls it for each of millions of records.
inline bool TermMatcher::Matches(const WStr& field) const {
    switch (m_kind) {
        case Kind::Terms:
            for (const SearchTerm& term : m_terms)
                if (ContainsText(field, term)) return true;
            return false;
        case Kind::WholeTerms:
            for (const SearchTerm& term : m_terms)
                if (EqualsText(field, term)) return true;
            return false;
        case Kind::Caseless:
            for (const CaselessTerm& term : m_caseless)
                if (term.In(field)) return true;
            return false;
        case Kind::WholeCaseless:
            for (const CaselessTerm& term : m_caseless)
                if (term.Equals(field)) return true;
            return false;
        case Kind::Pattern:
            return m_pattern->MatchesField(field);
    }
    return false;
}
