#pragma once
// A term searched for ignoring case, in texts of either storage: a unit of the text matches
// a unit of the term when both fold to the same unit (CaseFold.h).
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/WStr.h"

class CaselessTerm {
public:
    explicit CaselessTerm(std::u16string_view term);

    // Where the term first occurs at or after `from`, or npos.
    size_t Find(std::u16string_view text, size_t from = 0) const noexcept;
    size_t Find(std::string_view text, size_t from = 0) const noexcept;
    bool In(const WStr& text) const noexcept {
        if (!text.IsNarrow()) return Find(text.Wide()) != std::u16string_view::npos;
        return m_bFitsNarrow && Find(text.Narrow()) != std::string_view::npos;
    }
    bool Equals(const WStr& text) const noexcept;
    size_t size() const noexcept { return m_folded.size(); }

private:
    template <class Unit>
    size_t Search(std::basic_string_view<Unit> text, size_t from,
                  const std::basic_string<Unit>& first,
                  const std::basic_string<Unit>& last) const noexcept;
    template <class Unit, class Probe>
    size_t Scan(std::basic_string_view<Unit> text, size_t from, const Probe& first,
                const Probe& last) const noexcept;
    template <class Unit>
    bool EqualsAt(const Unit* at) const noexcept;

    std::u16string m_folded;
    const char16_t* m_fold;
    // The units that may stand first and last, as wide and as one-byte units.
    std::u16string m_firstWide, m_lastWide;
    std::string m_firstNarrow, m_lastNarrow;
    // Whether every unit of the term has a variant below 256: a one-byte text cannot hold
    // the term otherwise.
    bool m_bFitsNarrow = true;
};
