/*
 * Paints a row from back to front: DrawRow fills the background and settles the text colour, then
 * draws the labelled cells in index order. A cell's text is cut to a bounded length before it is
 * searched or drawn, so neither step grows with a very long line. Message text under a filled Find
 * box goes one of two ways: as a markup string that the markup renderer reads back, or as runs
 * drawn untouched. Either way tabs are widened only after matching, since match positions count
 * units of the unexpanded text.
 */
#include "list/render/RowPainter.h"

#include <algorithm>
#include <vector>

#include "list/render/MarkupRenderer.h"
#include "log/LogLevel.h"

namespace {

// Room between a cell's edges and its text.
constexpr int kCellIndentLeft = 5;
constexpr int kCellIndentRight = 1;

constexpr Color kBookmarkShade{221, 221, 221};
// Apart from the selection, the bookmark shade and the red of found words.
constexpr Color kSearchMatchShade{255, 236, 150};

struct LevelColor {
    LogLevel level;
    Color color;
};

// Verbose lines keep the window's text colour.
constexpr LevelColor kLevelColors[] = {
    {kLevelError, {255, 0, 0}},
    {kLevelWarn, {255, 154, 0}},
    {kLevelInfo, {0, 154, 0}},
    {kLevelDebug, {0, 0, 170}},
};

// The operator ~ works on int, so the cast keeps just the low byte: 51 becomes 204, and black
// becomes white.
Color Complement(Color c) {
    return {static_cast<uint8_t>(~c.r), static_cast<uint8_t>(~c.g), static_cast<uint8_t>(~c.b)};
}

// The colour the highlight markup gives found words.
constexpr Color kFoundColor{255, 0, 0};

// The message in runs found and not, drawn as they stand: a message's own "<b>" is text here.
// Tabs are expanded run by run, as the spans count the units of the stored text.
void DrawFoundSpans(Surface& surface, std::u16string_view text, const TermMatcher& wordFind,
                    const Rect& box) {
    const std::vector<MatchSpan> spans = wordFind.Spans(text);
    // Reserved for every run, so that the runs' views into it stay valid.
    std::vector<std::u16string> expanded;
    // A gap before each span plus the tail makes at most 2n + 1 runs, 5 for two spans. Growing
    // past the reserve would move the strings, and a short one may keep its characters inside
    // itself, leaving views dangling.
    expanded.reserve(2 * spans.size() + 1);
    std::vector<HighlightRun> runs;
    std::u16string buffer;
    auto add = [&](size_t begin, size_t end, bool found) {
        if (end <= begin) return;
        std::u16string_view part = ExpandTabs(text.substr(begin, end - begin), buffer);
        // Equal data pointers mean the part had a tab and now lies in the shared buffer, which a
        // later call overwrites, so it gets its own copy.
        if (part.data() == buffer.data()) part = expanded.emplace_back(buffer);
        runs.push_back({part, found});
    };
    size_t from = 0;
    for (const MatchSpan& span : spans) {
        add(from, span.begin, false);
        add(span.begin, span.end, true);
        from = span.end;
    }
    add(from, text.size(), false);
    DrawTextRuns(&surface, runs, kFoundColor, box);
}

}  // namespace

void DrawRow(Surface& surface, const RowDrawRequest& request, const RowColors& colors,
             const TermMatcher& wordFind) {
    const LogInfo& row = request.row;
    if (request.bSelected) {
        surface.SetTextColor(Complement(colors.windowText));
        surface.FillRect(request.rcItem, colors.highlight);
    } else {
        surface.FillRect(request.rcItem, request.bSearchMatch ? kSearchMatchShade
                                         : row.m_bBookmark    ? kBookmarkShade
                                                              : colors.window);
        std::u16string level;
        surface.SetTextColor(LevelTextColor(row.m_strLevel.View(level), colors.windowText));
    }
    std::u16string cell, buffer;
    for (size_t i = 0; i < request.labels.size(); ++i) {
        if (!request.labels[i]) continue;
        const std::u16string_view text =
            PaintedText(CellText(row, request.line, static_cast<int>(i)).View(cell));
        if (text.empty()) continue;
        // Copied, as the indents must not alter the caller's label. A label from 100 to 200 leaves
        // 105 to 199; a hidden column's width 0 becomes -6, an empty box.
        Rect box = *request.labels[i];
        box.left += kCellIndentLeft;
        box.right -= kCellIndentRight;
        if (i == kColumnMessage && !wordFind.empty() && !wordFind.Mode().IsDefault()) {
            DrawFoundSpans(surface, text, wordFind, box);
        } else if (i == kColumnMessage && !wordFind.empty()) {
            const std::u16string markup = BuildHighlightMarkup(text, wordFind);
            const std::u16string_view shown = ExpandTabs(markup, buffer);
            DrawMarkupText(&surface, shown.data(), static_cast<int>(shown.size()), box);
        } else {
            surface.DrawText(ExpandTabs(text, buffer), box);
        }
    }
}

// The first entry that matches decides; a level outside the table gets windowText.
Color LevelTextColor(std::u16string_view level, Color windowText) {
    for (const LevelColor& entry : kLevelColors)
        if (entry.level.Matches(level)) return entry.color;
    return windowText;
}

std::u16string BuildHighlightMarkup(std::u16string_view message, const TermMatcher& wordFind) {
    const std::vector<MatchSpan> ranges = wordFind.Spans(message);
    std::u16string text;
    text.reserve(message.size() + ranges.size() * (HIGHLIGHT_OPEN.size() + HIGHLIGHT_CLOSE.size()));
    size_t from = 0;
    // Spans have to be ascending and disjoint: the subtraction below is unsigned and would wrap if
    // a span began before the previous one's end.
    for (const MatchSpan& range : ranges) {
        text.append(message.substr(from, range.begin - from));
        text.append(HIGHLIGHT_OPEN).append(message.substr(range.begin, range.end - range.begin));
        text.append(HIGHLIGHT_CLOSE);
        from = range.end;
    }
    text.append(message.substr(from));
    return text;
}

std::u16string_view PaintedText(std::u16string_view text) {
    if (text.size() <= kMaxPaintedUnits) return text;
    size_t length = kMaxPaintedUnits;
    // A cut between the halves of a pair gives 8191 units instead of 8192.
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    return text.substr(0, length);
}

// The result is good only until `buffer` changes, and `text` must not itself view `buffer`, which
// is cleared first.
std::u16string_view ExpandTabs(std::u16string_view text, std::u16string& buffer) {
    if (text.find(u'\t') == std::u16string_view::npos) return text;
    buffer.clear();
    for (const char16_t c : text) {
        if (c == u'\t')
            buffer.append(u"    ");
        else
            buffer.push_back(c);
    }
    return buffer;
}
