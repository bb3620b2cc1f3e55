#pragma once
// Unicode simple case folding of UTF-16 units, the one rule by which every ignore-case test
// compares characters: two units are equal ignoring case when they fold to the same unit,
// whether a text keeps one byte or two per unit.
#include <cstddef>
#include <string>
#include <string_view>

// The most units that fold to one unit (Θ θ ϑ ϴ).
inline constexpr size_t kMaxCaseVariants = 4;

// The fold of every UTF-16 unit, indexed by the unit; surrogates fold to themselves.
const char16_t* CaseFoldTable() noexcept;

inline char16_t FoldCase(char16_t unit) noexcept {
    return CaseFoldTable()[unit];
}

std::u16string FoldCase(std::u16string_view text);

// Every unit that folds as `unit` does, `unit` included, in increasing order.
std::u16string CaseVariants(char16_t unit);
