#pragma once
// Paints one row of the log list: a background that shows selection and bookmarks, a text
// colour that shows the level, one text per column, and found words of the Message column
// in bold red through the markup renderer.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "filter/TermMatcher.h"
#include "list/render/Surface.h"
#include "log/LogFields.h"

// Put around every found word of the Message column.
inline constexpr std::u16string_view HIGHLIGHT_OPEN = u"<font color=#ff0000><b>";
inline constexpr std::u16string_view HIGHLIGHT_CLOSE = u"</b></font>";

// The system colours a row is painted with; they come from the widget's palette.
struct RowColors {
    Color highlight;   // background of a selected row
    Color window;      // background of other rows
    Color windowText;  // text of rows without a level colour
};

struct RowDrawRequest {
    const LogInfo& row;
    LineIndex line;  // the record's place in m_allLogs, which the Line column shows
    bool bSelected = false;
    Rect rcItem;  // the whole row
    // The label rectangle of each cell by column index (0 "Line" ... 7 "Message"); a cell
    // without one is not drawn. Hidden columns come with width 0.
    std::span<const std::optional<Rect>> labels;
    // A match of the search bar, unless selected: a background of its own.
    bool bSearchMatch = false;
};

// Paints the row. wordFind is the Find box; while it holds text the Message cell shows what it
// finds in bold red: in its default mode through the highlight markup, with a toggle on as the
// message's own text, in which no markup is read.
void DrawRow(Surface& surface, const RowDrawRequest& request, const RowColors& colors,
             const TermMatcher& wordFind);

// The text colour of an unselected row whose level text is `level`.
Color LevelTextColor(std::u16string_view level, Color windowText);

// The message with every run of found Find terms wrapped once in the highlight markup:
// occurrences of all terms, overlapping or touching, merge into one run. Terms are
// searched in the message as stored, never in markup.
std::u16string BuildHighlightMarkup(std::u16string_view message, const TermMatcher& wordFind);

// How much of a cell's text is measured and drawn: more than any screen shows at once, and
// little enough that a line of millions of characters paints as fast as a short one.
inline constexpr size_t kMaxPaintedUnits = 8192;

// The part of a cell's text that painting looks at: the first kMaxPaintedUnits units, less
// a high surrogate whose partner is cut off.
std::u16string_view PaintedText(std::u16string_view text);

// The text with every tab shown as four spaces: `text` itself when it has no tab, else the
// expanded copy kept in `buffer`.
std::u16string_view ExpandTabs(std::u16string_view text, std::u16string& buffer);
