/*
 * Turns the filter criteria into `key = value` text and back, with a plain settings struct between
 * the two. Saving copies the criteria into that struct and formats it as one line per setting;
 * loading parses text into a fresh struct, which a separate step then writes to the criteria.
 * Parsing touches no criteria, so a wrong line leaves the filter in force as it was. Formatter and
 * parser share the same key tables, so a key added there is both written and read.
 */
#include "filter/FilterFile.h"

#include "platform/Utf8.h"

namespace {

struct LevelKey {
    std::string_view key;
    int32_t bit;
};
constexpr LevelKey kLevelKeys[] = {{"verbose", kLevelVerbose.bit},
                                   {"debug", kLevelDebug.bit},
                                   {"info", kLevelInfo.bit},
                                   {"warning", kLevelWarn.bit},
                                   {"error", kLevelError.bit}};

// In the order of kTermBoxes.
constexpr std::string_view kBoxKeys[] = {"find", "remove", "tag-show", "tag-remove", "process"};

// Appended to a box's key, as in `tag-show.regex`; the parser takes a toggle key only when nothing
// else follows the box's key.
constexpr std::string_view kIgnoreCase = ".ignore-case";
constexpr std::string_view kRegex = ".regex";

std::string_view OnOff(bool on) {
    return on ? "on" : "off";
}

// The result is a view into `text`, not a copy; text of only spaces and tabs gives an empty view.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Sets `flag` from "on" or "off"; false for any other value.
bool ParseOnOff(std::string_view value, bool& flag) {
    // The match is exact, so "On" or an empty value fails, and `flag` then keeps what it held.
    if (value != "on" && value != "off") return false;
    flag = value == "on";
    return true;
}

}  // namespace

FilterSettings SettingsOf(const FilterCriteria& criteria) {
    FilterSettings settings;
    settings.levelMask = criteria.m_nLevelMask;
    settings.bBookmarkOnly = criteria.IsBookmarkOnly();
    for (const TermBox box : kTermBoxes) {
        settings.Term(box).mode = criteria.GetMode(box);
        settings.Term(box).text = criteria.Matcher(box)->Text().ToU16();
    }
    return settings;
}

// Writes the criteria only and requests no pass. The query of the search bar is not among the
// settings and stays as it is.
void ApplySettings(const FilterSettings& settings, FilterCriteria& criteria) {
    criteria.m_nLevelMask = settings.levelMask;
    criteria.SetBookmarkOnly(settings.bBookmarkOnly);
    for (const TermBox box : kTermBoxes) {
        criteria.SetMode(box, settings.Term(box).mode);
        criteria.SetText(box, WStr(settings.Term(box).text));
    }
}

std::string FormatFilterFile(const FilterSettings& settings) {
    std::string text = "# pellucor filter\n";
    for (const LevelKey& level : kLevelKeys)
        (((text += level.key) += " = ") += OnOff(settings.levelMask & level.bit)) += '\n';
    ((text += "bookmark-only = ") += OnOff(settings.bBookmarkOnly)) += '\n';
    for (const TermBox box : kTermBoxes) {
        // The box's enum value is the index, so the keys must stay in the enum's order.
        const std::string_view key = kBoxKeys[size_t(box)];
        const FilterTerm& term = settings.Term(box);
        // An empty box leaves no space at the line's end.
        ((text += key) += term.text.empty() ? " =" : " = ") += EncodeUtf8(term.text);
        text += '\n';
        ((((text += key) += kIgnoreCase) += " = ") += OnOff(term.mode.bIgnoreCase)) += '\n';
        ((((text += key) += kRegex) += " = ") += OnOff(term.mode.bRegex)) += '\n';
    }
    return text;
}

ParsedFilter ParseFilterFile(std::string_view text) {
    ParsedFilter parsed;
    FilterSettings settings;
    int number = 0;
    // Returns a copy of `parsed` whose settings are still unset, with the unknown keys met so far.
    const auto fail = [&](std::string why) {
        parsed.errorLine = number;
        parsed.error = std::move(why);
        return parsed;
    };
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find('\n', from);
        if (end == text.npos) end = text.size();
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        // Counted before blank and comment lines are skipped, so an error names the line as an
        // editor numbers it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        // A `#` counts only at the start of a line: `find = a # b` searches for `a # b`.
        if (Trim(line).empty() || Trim(line).front() == '#') continue;
        // The first `=` splits the line, so a value may hold more: `find = a=b` gives the text
        // `a=b`.
        const size_t equals = line.find('=');
        if (equals == line.npos) return fail("not a key = value line");
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        bool known = false;
        for (const LevelKey& level : kLevelKeys) {
            if (key != level.key) continue;
            bool on = false;
            if (!ParseOnOff(value, on)) return fail(std::string(key) + " is on or off");
            // Changes this level's bit alone, so levels not named stay on and the last line for a
            // repeated key wins.
            settings.levelMask =
                on ? settings.levelMask | level.bit : settings.levelMask & ~level.bit;
            known = true;
        }
        if (key == "bookmark-only") {
            if (!ParseOnOff(value, settings.bBookmarkOnly))
                return fail("bookmark-only is on or off");
            known = true;
        }
        for (const TermBox box : kTermBoxes) {
            const std::string_view name = kBoxKeys[size_t(box)];
            FilterTerm& term = settings.Term(box);
            if (key == name) {
                // UTF-16 needs no more units than UTF-8 has bytes, so this buffer is large enough;
                // the count decoded then cuts it, as with a two-byte `é` that becomes one unit.
                std::u16string units(value.size(), u'\0');
                units.resize(DecodeUtf8(value.data(), value.size(), units.data()));
                term.text = std::move(units);
                known = true;
            } else if (key.starts_with(name) && (key.substr(name.size()) == kIgnoreCase ||
                                                 key.substr(name.size()) == kRegex)) {
                bool& flag = key.substr(name.size()) == kIgnoreCase ? term.mode.bIgnoreCase
                                                                    : term.mode.bRegex;
                if (!ParseOnOff(value, flag)) return fail(std::string(key) + " is on or off");
                known = true;
            }
        }
        if (!known) parsed.unknownKeys.emplace_back(key);
    }
    // Reached only when no line failed; empty text gets here too and yields the start values.
    parsed.settings = settings;
    return parsed;
}
