/*
 * Splits each vocabulary text into a level index and a template compiled into the book, keeping
 * the order of the input.
 */
#include "gen/LeveledTemplates.h"

#include <stdexcept>
#include <string>

std::vector<LeveledTemplate> CompileLeveled(TemplateBook& book,
                                            const std::vector<std::string_view>& texts) {
    std::vector<LeveledTemplate> compiled;
    compiled.reserve(texts.size());
    for (std::string_view text : texts) {
        const std::string_view letters(kLevelLetters);
        // "W|low" gives level 3 and the text "low". The size test keeps both index reads within
        // the text.
        const size_t level =
            text.size() >= 2 && text[1] == '|' ? letters.find(text[0]) : std::string_view::npos;
        if (level == std::string_view::npos) {
            throw std::invalid_argument("template without a level: \"" + std::string(text) + "\"");
        }
        compiled.push_back({static_cast<int>(level), book.Add(text.substr(2))});
    }
    return compiled;
}
