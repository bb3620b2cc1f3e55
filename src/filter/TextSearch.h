#pragma once
// Case-sensitive substring search, the inner loop of every word filter pass over millions
// of messages, on texts of either storage.
#include <string>
#include <string_view>

#include "platform/WStr.h"

bool ContainsText(std::u16string_view text, std::u16string_view term) noexcept;
bool ContainsText(std::string_view text, std::string_view term) noexcept;

// A term of a term list, prepared once per pass for texts of either storage.
struct SearchTerm {
    explicit SearchTerm(std::u16string_view term);

    std::u16string wide;
    // The term's units as bytes, when all fit in one; a one-byte text cannot contain it
    // otherwise.
    std::string narrow;
    bool bFitsNarrow = false;
};

// Inline, as a pass calls them for each of millions of records.
inline bool ContainsText(const WStr& text, const SearchTerm& term) noexcept {
    if (!text.IsNarrow()) return ContainsText(text.Wide(), term.wide);
    return term.bFitsNarrow && ContainsText(text.Narrow(), std::string_view(term.narrow));
}

inline bool EqualsText(const WStr& text, const SearchTerm& term) noexcept {
    if (!text.IsNarrow()) return text.Wide() == term.wide;
    return term.bFitsNarrow && text.Narrow() == term.narrow;
}
