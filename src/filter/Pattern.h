#pragma once
// A regular expression compiled once, with PCRE2's JIT, in both widths the store keeps text
// in, so that a field is searched in its own units: the 8-bit library on one-byte text (its
// units are Latin-1 code points), the 16-bit library on UTF-16. A pattern that the 8-bit
// library cannot hold (a character above U+00FF) searches a one-byte text widened.
//
// Every search is bounded by PCRE2's match limit: a pattern that backtracks without end stops
// after a few tens of microseconds per text, and the text counts as not matching.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WStr.h"

struct MatchSpan {
    size_t begin;
    size_t end;
    friend bool operator==(const MatchSpan&, const MatchSpan&) = default;
};

// Why a pattern does not compile: PCRE2's message and the offset in the pattern it names.
struct PatternFault {
    std::u16string message;
    size_t offset = 0;
};

class Pattern {
public:
    // `whole`: a match must cover the whole text.
    Pattern(std::u16string_view pattern, bool ignoreCase, bool whole);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // Set when the pattern did not compile; it then matches nothing.
    const std::optional<PatternFault>& Fault() const { return m_fault; }

    enum class Outcome { NoMatch, Match, Costly };
    Outcome Search(const WStr& text) const;
    // The first match at or after `from`.
    Outcome Search(std::u16string_view text, size_t from, MatchSpan& match) const;
    // Whether a record's field matches; a field the limits stopped is counted, for the box to
    // tell how many lines its pattern gave up on. Painting and process names are not lines
    // a pass decides, and search without counting.
    bool MatchesField(const WStr& field) const {
        const Outcome outcome = Search(field);
        if (outcome == Outcome::Costly) m_nCostly.fetch_add(1, std::memory_order_relaxed);
        return outcome == Outcome::Match;
    }

    // Fields that MatchesField found too costly since ForgetCostly.
    int64_t CostlyCount() const { return m_nCostly.load(std::memory_order_relaxed); }
    void ForgetCostly() const { m_nCostly.store(0, std::memory_order_relaxed); }

private:
    struct Code;
    std::unique_ptr<Code> m_pCode;
    std::optional<PatternFault> m_fault;
    mutable std::atomic<int64_t> m_nCostly{0};
};
