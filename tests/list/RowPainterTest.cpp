/*
 * Checks how a list row is painted by drawing it on a surface that records its fills and texts. A
 * test builds a record, paints it through Paint or PaintFound, and reads back boxes, colours and
 * weights, often through MessageRuns or Runs, which keep the Message cell alone. Paint passes the
 * Find text as a string, which leads to highlight markup; PaintFound passes a TermMatcher, whose
 * matches are marked in the message as it stands. The last test checks the markup itself, without
 * painting.
 */
#include "list/render/RowPainter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RecordingSurface.h"
#include "RenderPrint.h"

namespace {

constexpr RowColors kSystem{{10, 36, 106}, {250, 250, 250}, {0x12, 0x34, 0x56}};
// The text colour of a selected row: each channel is 255 less that of windowText, so 0x12 gives
// 0xed.
constexpr Color kComplement{0xed, 0xcb, 0xa9};
constexpr Color kRed{255, 0, 0};
constexpr Color kOrange{255, 154, 0};
constexpr Color kGreen{0, 154, 0};
constexpr Color kBlue{0, 0, 170};
constexpr Color kShade{221, 221, 221};
constexpr Rect kRow{0, 32, 800, 48};
constexpr int kMessageLeft = 700;
constexpr int kMessageRight = 800;

// Eight cells of 100 px each, Message last.
std::array<std::optional<Rect>, 8> Labels() {
    std::array<std::optional<Rect>, 8> labels;
    for (int i = 0; i < 8; ++i) labels[i] = Rect{i * 100, kRow.top, i * 100 + 100, kRow.bottom};
    return labels;
}

LogInfo Row(std::u16string_view level, std::u16string_view message, bool bBookmark = false) {
    LogInfo row;
    row.m_bBookmark = bBookmark;
    row.m_strLevel = level;
    row.m_strMessage = message;
    return row;
}

RecordingSurface Paint(const LogInfo& row, std::u16string_view wordFind, bool bSelected = false) {
    RecordingSurface surface({1, 1, 1});
    const auto labels = Labels();
    // The line index counts from 0 and is drawn from 1, so this row's first cell reads 7.
    DrawRow(surface, {row, LineIndex(6), bSelected, kRow, labels}, kSystem, wordFind);
    return surface;
}

RecordingSurface PaintFound(const LogInfo& row, const TermMatcher& wordFind) {
    RecordingSurface surface({1, 1, 1});
    const auto labels = Labels();
    DrawRow(surface, {row, LineIndex(6), false, kRow, labels}, kSystem, wordFind);
    return surface;
}

// The texts drawn in the Message cell.
std::vector<DrawnText> MessageRuns(const RecordingSurface& surface) {
    // Message is the last column, so a left edge at 700 or beyond is enough to tell its texts; the
    // Memo cell's text starts at 605.
    std::vector<DrawnText> runs;
    for (const DrawnText& drawn : surface.texts)
        if (drawn.box.left >= kMessageLeft) runs.push_back(drawn);
    return runs;
}

// Selection is the strongest: it sets both background and text, whatever the level or bookmark.
// Otherwise a bookmark changes only the background and the level only the text. Levels match in
// full and by case, so E and ERROR are red while Error and e fall back to the window's text
// colour.
TEST(DrawRow, ColoursBySelectionBookmarkAndLevel) {
    const struct {
        std::u16string_view level;
        bool bBookmark;
        bool bSelected;
        Color background;
        Color text;
    } cases[] = {
        {u"E", false, false, kSystem.window, kRed},
        {u"ERROR", false, false, kSystem.window, kRed},
        {u"W", false, false, kSystem.window, kOrange},
        {u"WARN", false, false, kSystem.window, kOrange},
        {u"I", false, false, kSystem.window, kGreen},
        {u"INFO", false, false, kSystem.window, kGreen},
        {u"D", false, false, kSystem.window, kBlue},
        {u"DEBUG", false, false, kSystem.window, kBlue},
        {u"V", false, false, kSystem.window, kSystem.windowText},
        {u"VERBOSE", false, false, kSystem.window, kSystem.windowText},
        {u"Error", false, false, kSystem.window, kSystem.windowText},
        {u"e", false, false, kSystem.window, kSystem.windowText},
        {u"", false, false, kSystem.window, kSystem.windowText},
        {u"W", true, false, kShade, kOrange},
        {u"V", true, false, kShade, kSystem.windowText},
        {u"E", true, true, kSystem.highlight, kComplement},
        {u"D", false, true, kSystem.highlight, kComplement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.level) + (c.bBookmark ? " bookmarked" : "") +
                     (c.bSelected ? " selected" : ""));
        const RecordingSurface surface =
            Paint(Row(c.level, u"text", c.bBookmark), u"", c.bSelected);
        ASSERT_EQ(surface.fills.size(), 1u);
        EXPECT_EQ(surface.fills[0].rect, kRow);
        EXPECT_EQ(surface.fills[0].color, c.background);
        // Guards the loop below, which would pass with nothing drawn. The line number and level
        // cells must take the colour as well as the message.
        ASSERT_FALSE(surface.texts.empty());
        for (const DrawnText& drawn : surface.texts) EXPECT_EQ(drawn.color, c.text);
    }
}

TEST(DrawRow, DrawsEachCellInsetAndSkipsCellsWithoutRectangleOrText) {
    LogInfo row;
    row.m_strDate = u"01-02";  // no rectangle
    row.m_strLevel = u"I";
    row.m_strPid = u"77";  // hidden column
    row.m_strTag = u"Tag";
    row.m_strMemo = u"note";
    row.m_strMessage = u"hello";
    auto labels = Labels();
    // Two ways for a column to have no place: no rectangle at all, and one of zero width. Time is
    // a third case, with a rectangle but no text.
    labels[1].reset();
    labels[4] = Rect{400, kRow.top, 400, kRow.bottom};
    RecordingSurface surface;
    DrawRow(surface, {row, LineIndex(11), false, kRow, labels}, kSystem, u"");

    ASSERT_EQ(surface.fills.size(), 1u);
    const struct {
        std::u16string_view text;
        int column;
    } expected[] = {{u"12", 0}, {u"I", 3}, {u"Tag", 5}, {u"note", 6}, {u"hello", 7}};
    ASSERT_EQ(surface.texts.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const int left = expected[i].column * 100;
        EXPECT_EQ(surface.texts[i].text, expected[i].text);
        // Five pixels stay free on the left and one on the right: Tag in column 5 gets 505 to 599.
        // Top and bottom have no inset.
        EXPECT_EQ(surface.texts[i].box, (Rect{left + 5, kRow.top, left + 99, kRow.bottom}));
        EXPECT_EQ(surface.texts[i].weight, FontWeight::Normal);
    }
}

TEST(DrawRow, TabsShowAsFourSpacesInBothPaths) {
    LogInfo row = Row(u"I", u"a\tb\t");
    row.m_strTag = u"t\tu";
    const RecordingSurface plain = Paint(row, u"");
    // The line number, level, tag and message, in column order, so index 2 is the tag and index 3
    // the message.
    ASSERT_EQ(plain.texts.size(), 4u);
    EXPECT_EQ(plain.texts[2].text, u"t    u");
    EXPECT_EQ(plain.texts[3].text, u"a    b    ");

    const std::vector<DrawnText> marked = MessageRuns(Paint(row, u"b"));
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(marked[0].text, u"a    ");
    EXPECT_EQ(marked[1].text, u"b");
    EXPECT_EQ(marked[2].text, u"    ");
}

// Message runs as (text, colour, bold).
struct TextRun {
    std::u16string text;
    Color color;
    bool bBold;
    // Boxes are not part of a run, so the tests that compare runs say nothing about positions.
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the runs'
// text, colour and weight instead of raw bytes.
void PrintTo(const TextRun& run, std::ostream* os) {
    *os << "{\"" << Narrow(run.text) << "\" ";
    ::PrintTo(run.color, os);
    *os << (run.bBold ? " bold}" : "}");
}

std::vector<TextRun> Runs(const RecordingSurface& surface) {
    std::vector<TextRun> runs;
    for (const DrawnText& drawn : MessageRuns(surface))
        runs.push_back({drawn.text, drawn.color, drawn.weight == FontWeight::Bold});
    return runs;
}

// A Find text makes the message be read as markup even where it matches nothing: with zzz the
// message's own bold tag makes x bold, while with an empty Find text the same tag is drawn as
// letters. On a selected row found text stays red and only the rest takes the complement colour.
TEST(DrawRow, FoundTermsAreBoldRed) {
    const struct {
        const char* name;
        std::u16string_view message;
        std::u16string_view wordFind;
        bool bSelected;
        std::vector<TextRun> runs;
    } cases[] = {
        {"two terms",
         u"foo and bar",
         u"foo|bar",
         false,
         {{u"foo", kRed, true}, {u" and ", kGreen, false}, {u"bar", kRed, true}}},
        {"selected row keeps red",
         u"x foo",
         u"foo",
         true,
         {{u"x ", kComplement, false}, {u"foo", kRed, true}}},
        {"empty terms are ignored",
         u"x-y",
         u"|x||y|",
         false,
         {{u"x", kRed, true}, {u"-", kGreen, false}, {u"y", kRed, true}}},
        {"case-sensitive",
         u"Foo foo",
         u"foo",
         false,
         {{u"Foo ", kGreen, false}, {u"foo", kRed, true}}},
        // A term that occurs only in another's markup finds nothing there.
        {"term inside earlier markup",
         u"xa",
         u"a|b",
         false,
         {{u"x", kGreen, false}, {u"a", kRed, true}}},
        {"message's own tags apply",
         u"<b>x</b> <font color=#00ff00>y</font>",
         u"zzz",
         false,
         {{u"x", kGreen, true}, {u" ", kGreen, false}, {u"y", {0, 255, 0}, false}}},
        {"message's own tags are text without Find",
         u"<b>x</b>",
         u"",
         false,
         {{u"<b>x</b>", kGreen, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Runs(Paint(Row(u"I", c.message), c.wordFind, c.bSelected)), c.runs);
    }
}

// A matcher marks ranges in the message itself, so tags there stay letters and a pattern can even
// match across one. Matches that touch remain runs of their own: aa in aaaaa gives two red runs
// and a last green a, where the markup would join them. A pattern that does not compile leaves the
// message as one plain run.
TEST(DrawRow, WithAToggleOnFoundTextIsTheMessagesOwn) {
    const MatchMode ignoreCase{.bIgnoreCase = true};
    const MatchMode regex{.bRegex = true};
    const struct {
        const char* name;
        std::u16string_view message;
        std::u16string_view wordFind;
        MatchMode mode;
        std::vector<TextRun> runs;
    } cases[] = {
        {"ignore case",
         u"foo and BAR",
         u"FOO|bar",
         ignoreCase,
         {{u"foo", kRed, true}, {u" and ", kGreen, false}, {u"BAR", kRed, true}}},
        {"the message's tags are text",
         u"a <b>x</b>",
         u"<b>\\w",
         regex,
         {{u"a ", kGreen, false}, {u"<b>x", kRed, true}, {u"</b>", kGreen, false}}},
        {"each match, leftmost first",
         u"aaaaa",
         u"aa",
         regex,
         {{u"aa", kRed, true}, {u"aa", kRed, true}, {u"a", kGreen, false}}},
        {"tabs shown as spaces",
         u"a\tb\tc",
         u"b",
         regex,
         {{u"a    ", kGreen, false}, {u"b", kRed, true}, {u"    c", kGreen, false}}},
        {"an invalid pattern finds nothing", u"a(b", u"a(", regex, {{u"a(b", kGreen, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TermMatcher wordFind(WStr(c.wordFind), c.mode, MatchScope::Part);
        EXPECT_EQ(Runs(PaintFound(Row(u"I", c.message), wordFind)), c.runs);
    }
    // Where the message holds no markup, both ways of drawing put every run in one place.
    const LogInfo row = Row(u"I", u"x foo y foo");
    const TermMatcher toggled(WStr(u"foo"), ignoreCase, MatchScope::Part);
    const RecordingSurface markup = Paint(row, u"foo");
    const RecordingSurface runs = PaintFound(row, toggled);
    ASSERT_EQ(runs.texts.size(), markup.texts.size());
    // Covers the cells before Message too. The boxes must agree, including the one-space gap
    // before the first run, or the text would shift when a toggle is switched on.
    for (size_t i = 0; i < runs.texts.size(); ++i) {
        EXPECT_EQ(runs.texts[i].text, markup.texts[i].text);
        EXPECT_EQ(runs.texts[i].box, markup.texts[i].box);
        EXPECT_EQ(runs.texts[i].weight, markup.texts[i].weight);
    }
}

// The gap comes with a Find text, not with a match: zzz is not in abc, yet the text moves from 705
// to one normal space further right.
TEST(DrawRow, HighlightedMessageStartsOneSpaceIn) {
    const int space = RecordingSurface::kNormalWidth;
    const struct {
        std::u16string_view wordFind;
        int left;
    } cases[] = {{u"", kMessageLeft + 5}, {u"zzz", kMessageLeft + 5 + space}};
    for (const auto& c : cases) {
        const std::vector<DrawnText> runs = MessageRuns(Paint(Row(u"I", u"abc"), c.wordFind));
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].box.left, c.left);
    }
}

// The Message cell's text box is 94 px wide: 13 normal units after the one-space gap.
TEST(DrawRow, TextThatDoesNotFitIsCutAtTheCellEdge) {
    const std::u16string longRun(20, u'm');
    // A run that does not fit is handed over whole and cut by its box, so all twenty letters are
    // recorded. Drawing stops there: the foo after it is not recorded, while one before it is.
    const struct {
        const char* name;
        std::u16string message;
        std::u16string_view wordFind;
        std::vector<std::u16string> drawn;
    } cases[] = {
        {"before the first found term", longRun + u" foo", u"foo", {longRun + u" "}},
        {"after a found term",
         u"foo " + longRun + u" foo",
         u"foo",
         {u"foo", u" " + longRun + u" "}},
        {"no term found", longRun, u"zzz", {longRun}},
        {"plain path", longRun, u"", {longRun}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> drawn;
        for (const DrawnText& run : MessageRuns(Paint(Row(u"I", c.message), c.wordFind))) {
            // The box of each run reaches to the cell's text edge at 799, even that of a short
            // foo, rather than ending with its text.
            EXPECT_EQ(run.box.right, kMessageRight - 1);
            drawn.push_back(run.text);
        }
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(DrawRow, AHugeLineIsMeasuredOnlyAsFarAsItCanShow) {
    // A line of millions of units must not be measured, marked up or drawn whole.
    std::u16string huge(3'000'000, u'a');
    // The limit falls between the two halves: the first is the last unit within it, the second the
    // first beyond. Cutting there would leave half a character.
    huge[kMaxPaintedUnits - 1] = 0xD83D;  // a pair cut by the limit is left out whole
    huge[kMaxPaintedUnits] = 0xDE00;
    // An empty Find text takes the plain path, zzz the markup path with nothing found; the limit
    // has to hold in both.
    for (const std::u16string_view wordFind : {u"", u"zzz"}) {
        size_t widest = 0;
        for (const DrawnText& run : MessageRuns(Paint(Row(u"I", huge), wordFind)))
            widest = std::max(widest, run.text.size());
        EXPECT_GT(widest, 0u);
        EXPECT_LT(widest, kMaxPaintedUnits);
    }
    // One less than the limit, because the half pair at its end goes too; a text within the limit
    // comes back whole.
    EXPECT_EQ(PaintedText(huge).size(), kMaxPaintedUnits - 1);
    EXPECT_EQ(PaintedText(u"short"), u"short");
}

TEST(DrawRow, CellNarrowerThanItsInsetsShowsNothing) {
    auto labels = Labels();
    // Four pixels are less than the insets of five and one together, so the text box would run
    // from 705 back to 703.
    labels[7] = Rect{kMessageLeft, kRow.top, kMessageLeft + 4, kRow.bottom};
    for (const std::u16string_view wordFind : {u"", u"a"}) {
        RecordingSurface surface;
        const LogInfo row = Row(u"I", u"abc");
        DrawRow(surface, {row, LineIndex(0), false, kRow, labels}, kSystem, wordFind);
        EXPECT_TRUE(MessageRuns(surface).empty());
    }
}

// Found ranges that overlap or touch become one. In aaa the term aa occurs at 0 and at 1, which
// together cover all three letters; in error the or lies inside the longer term; ab and cd merely
// touch in abcd. Each gives a single wrapped run, so the order or repetition of terms makes no
// difference.
TEST(BuildHighlightMarkup, WrapsEachRunOfFoundTermsOnce) {
    const std::u16string open(HIGHLIGHT_OPEN);
    const std::u16string close(HIGHLIGHT_CLOSE);
    auto hi = [&](std::u16string_view text) { return open + std::u16string(text) + close; };
    const struct {
        std::u16string_view message;
        std::u16string_view wordFind;
        std::u16string markup;
    } cases[] = {
        {u"x foo y", u"foo", u"x " + hi(u"foo") + u" y"},
        {u"foo and bar", u"foo|bar", hi(u"foo") + u" and " + hi(u"bar")},
        {u"aaa", u"aa", hi(u"aaa")},  // overlapping occurrences of one term
        {u"a b", u" b", u"a" + hi(u" b")},
        {u"ab", u"||", u"ab"},
        {u"ab", u"x", u"ab"},
        {u"Foo", u"foo", u"Foo"},  // as case-sensitive as the filter
        // Terms that occur in the markup of others are never searched there.
        {u"xa", u"a|b", u"x" + hi(u"a")},
        {u"f", u"f|font", hi(u"f")},
        // Overlapping and touching terms make one run, whatever their order.
        {u"an error occurred", u"error|or", u"an " + hi(u"error") + u" occurred"},
        {u"an error occurred", u"or|error", u"an " + hi(u"error") + u" occurred"},
        {u"abcd", u"cd|ab", hi(u"abcd")},
        {u"boo", u"o|o|o|o|o|o|o|o|o|o|o|o", u"b" + hi(u"oo")},
        // The message's own markup-like text stays as it is.
        {u"<b>x</b>", u"x", u"<b>" + hi(u"x") + u"</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.message) + " / " + Narrow(c.wordFind));
        // The message's own tags come through unescaped, which is why they take effect in DrawRow
        // once there is a Find text.
        EXPECT_EQ(BuildHighlightMarkup(c.message, c.wordFind), c.markup);
    }
}

}  // namespace
