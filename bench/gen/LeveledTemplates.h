#pragma once
// Templates that carry their level, written "I|text" in the vocabulary.
#include <string_view>
#include <vector>

#include "gen/TemplateBook.h"

inline constexpr int kLevelCount = 5;
// Levels by index, quietest first.
inline constexpr char kLevelLetters[kLevelCount + 1] = "VDIWE";
inline constexpr int kLevelDebug = 1;
inline constexpr int kLevelInfo = 2;
inline constexpr int kLevelWarn = 3;
inline constexpr int kLevelError = 4;

struct LeveledTemplate {
    int level;
    TemplateBook::Id id;
};

// Compiles each "L|text" into `book`; throws std::invalid_argument on a missing level.
std::vector<LeveledTemplate> CompileLeveled(TemplateBook& book,
                                            const std::vector<std::string_view>& texts);
