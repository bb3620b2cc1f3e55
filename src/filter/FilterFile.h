#pragma once
// A filter kept in a file, for the window and the cli alike: a `key = value` line for each
// setting that decides which rows are shown, in UTF-8, with `#` comments. Keys:
//   verbose, debug, info, warning, error   on | off: the level boxes
//   bookmark-only                          on | off
//   find, remove, tag-show, tag-remove, process   the text of a term box
//   BOX.ignore-case, BOX.regex             on | off: that box's toggles
// A key left out keeps its start value (levels on, everything else off or empty); new keys
// can be added beside these, and readers of older programs pass over them with a note.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterCriteria.h"

struct FilterTerm {
    std::u16string text;
    MatchMode mode;
};

struct FilterSettings {
    int32_t levelMask = kAllLevels;
    bool bBookmarkOnly = false;
    std::array<FilterTerm, std::size(kTermBoxes)> terms;  // in the order of kTermBoxes

    FilterTerm& Term(TermBox box) { return terms[size_t(box)]; }
    const FilterTerm& Term(TermBox box) const { return terms[size_t(box)]; }
};

// The extension that tells a dropped filter file from a log.
inline constexpr std::string_view kFilterFileExtension = ".pellucor-filter";
inline bool IsFilterFile(std::string_view path) {
    return path.ends_with(kFilterFileExtension);
}

FilterSettings SettingsOf(const FilterCriteria& criteria);
void ApplySettings(const FilterSettings& settings, FilterCriteria& criteria);

std::string FormatFilterFile(const FilterSettings& settings);

struct ParsedFilter {
    std::optional<FilterSettings> settings;  // none when a line is wrong
    int errorLine = 0;                       // from 1, of the first wrong line
    std::string error;                       // what is wrong with it
    std::vector<std::string> unknownKeys;    // passed over
};
ParsedFilter ParseFilterFile(std::string_view text);
