#include "list/render/RowPainter.h"

#include "filter/FilterCriteria.h"
#include "filter/TextSearch.h"
#include "list/render/MarkupRenderer.h"
#include "log/LogLevel.h"

namespace {

// Room between a cell's edges and its text.
constexpr int kCellIndentLeft = 5;
constexpr int kCellIndentRight = 1;

constexpr Color kBookmarkShade{221, 221, 221};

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

Color Complement(Color c) {
    return {static_cast<uint8_t>(~c.r), static_cast<uint8_t>(~c.g), static_cast<uint8_t>(~c.b)};
}

// Every occurrence of `term`, left to right, wrapped in the highlight markup.
std::u16string WrapTerm(const std::u16string& text, std::u16string_view term) {
    std::u16string wrapped;
    wrapped.reserve(text.size() + HIGHLIGHT_OPEN.size() + term.size() + HIGHLIGHT_CLOSE.size());
    size_t from = 0;
    for (size_t at = text.find(term); at != std::u16string::npos; at = text.find(term, from)) {
        wrapped.append(text, from, at - from);
        wrapped.append(HIGHLIGHT_OPEN).append(term).append(HIGHLIGHT_CLOSE);
        from = at + term.size();
    }
    wrapped.append(text, from);
    return wrapped;
}

}  // namespace

void DrawRow(Surface& surface, const RowDrawRequest& request, const RowColors& colors,
             std::u16string_view wordFind) {
    const LogInfo& row = request.row;
    if (request.bSelected) {
        surface.SetTextColor(Complement(colors.windowText));
        surface.FillRect(request.rcItem, colors.highlight);
    } else {
        surface.FillRect(request.rcItem, row.m_bBookmark ? kBookmarkShade : colors.window);
        surface.SetTextColor(LevelTextColor(CellText(row, kColumnLevel), colors.windowText));
    }
    std::u16string buffer;
    for (size_t i = 0; i < request.labels.size(); ++i) {
        if (!request.labels[i]) continue;
        const std::u16string_view text = CellText(row, static_cast<int>(i));
        if (text.empty()) continue;
        Rect box = *request.labels[i];
        box.left += kCellIndentLeft;
        box.right -= kCellIndentRight;
        if (i == kColumnMessage && !wordFind.empty()) {
            const std::u16string markup = BuildHighlightMarkup(text, wordFind);
            const std::u16string_view shown = ExpandTabs(markup, buffer);
            DrawMarkupText(&surface, shown.data(), static_cast<int>(shown.size()), box);
        } else {
            surface.DrawText(ExpandTabs(text, buffer), box);
        }
    }
}

Color LevelTextColor(std::u16string_view level, Color windowText) {
    for (const LevelColor& entry : kLevelColors)
        if (entry.level.Matches(level)) return entry.color;
    return windowText;
}

std::u16string BuildHighlightMarkup(std::u16string_view message, std::u16string_view wordFind) {
    std::u16string text(message);
    for (const std::u16string_view term : SplitTerms(wordFind))
        if (ContainsText(text, term)) text = WrapTerm(text, term);
    return text;
}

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
