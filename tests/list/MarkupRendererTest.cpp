/*
 * Checks how text with font and bold tags is split into tokens and drawn as runs, using a surface
 * that records what it is asked to draw. Draw makes one call, checks that the surface was left as
 * it was found and returns the runs, which the tables compare with positions worked out from a
 * fixed character width. Other tests call the token reader, the colour parser and the font maker
 * directly. The colour stack outlives a call, so tests that depend on its content first fill the
 * slot they read.
 */
#include "list/render/MarkupRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RecordingSurface.h"
#include "RenderPrint.h"

namespace {

// Differs from the tag colours below, so a run in the entry colour cannot be mistaken for one
// coloured by a tag.
constexpr Color kInk{10, 20, 30};
constexpr Color kRed{255, 0, 0};
constexpr Color kGreen{0, 255, 0};
constexpr Color kBlue{0, 0, 255};
// The box lies away from the origin, so a run placed without adding the box's left or top edge
// fails the checks in RunsOf.
constexpr int kLeft = 10;
constexpr int kTop = 20;
constexpr bool N = false;  // normal weight
constexpr bool B = true;   // bold

// One drawn run, its x measured from the box's left edge.
struct TextRun {
    int x;
    std::u16string text;
    Color color;
    bool bBold;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints runs with it when a comparison
// fails; without it the message would show raw bytes.
void PrintTo(const TextRun& run, std::ostream* os) {
    *os << "{x " << run.x << " \"" << Narrow(run.text) << "\" ";
    ::PrintTo(run.color, os);
    *os << (run.bBold ? " bold}" : "}");
}

Rect Box(int width) {
    return {kLeft, kTop, kLeft + width, kTop + 40};
}

// The runs a surface recorded, after checking that each was laid out on the box's line and
// cut at its right edge.
std::vector<TextRun> RunsOf(const RecordingSurface& surface, const Rect& box) {
    std::vector<TextRun> runs;
    for (const DrawnText& drawn : surface.texts) {
        EXPECT_EQ(drawn.box.right, box.right) << Narrow(drawn.text);
        EXPECT_EQ(drawn.box.top, box.top) << Narrow(drawn.text);
        // A run's box is expected to be one text height tall, whatever the height of the box given
        // to the call.
        EXPECT_EQ(drawn.box.bottom, box.top + RecordingSurface::kTextHeight) << Narrow(drawn.text);
        // Stored relative to the box: a run drawn at 17 in a box starting at 10 has x 7.
        runs.push_back(
            {drawn.box.left - box.left, drawn.text, drawn.color, drawn.weight == FontWeight::Bold});
    }
    return runs;
}

// Whatever way the drawing ended, the surface is as it was and the call's fonts are gone.
void ExpectRestored(const RecordingSurface& surface, Color entryColor) {
    // Compared by address, since the very font object selected on entry has to be selected again,
    // not merely an equal one.
    EXPECT_EQ(&surface.CurrentFont(), &surface.EntryFont());
    EXPECT_EQ(surface.GetTextColor(), entryColor);
    EXPECT_EQ(surface.SavedDepth(), 0u);
    EXPECT_EQ(surface.FontsAlive(), 0);
    // Zero is allowed too, because text without bold tags need not create a font.
    EXPECT_LE(surface.FontsCreated(), 1);
}

// Each call gets a new surface, but the colour stack carries over from earlier calls. The
// ColorStack tests rely on this when they call Draw after another drawing.
std::vector<TextRun> Draw(std::u16string_view markup, int width, Color ink = kInk) {
    RecordingSurface surface(ink);
    const Rect box = Box(width);
    DrawMarkupText(&surface, markup.data(), static_cast<int>(markup.size()), box);
    ExpectRestored(surface, ink);
    return RunsOf(surface, box);
}

// The positions in `runs` follow from the metric and a gap of one space before the first run. In
// the first case the gap puts x at 7, its 7 px put the bold y at 14, and the 8 px of y put z at
// 22. When the text opens with a bold tag the gap is measured in bold, so the first run starts at
// 8.
struct MarkupCase {
    const char* name;
    std::u16string_view markup;
    // Room for the gaps as well as the text: in 40 px, "abc" ends at 28, the bold gap moves " d"
    // to 36, and its 16 px reach 52, so it is the last run drawn.
    int width;
    std::vector<TextRun> runs;
};

// Fake metric: 7 px per unit in normal weight, 8 in bold; a space is one unit.
const MarkupCase kMarkupCases[] = {
    {"highlight around a word",
     u"x<font color=#ff0000><b>y</b></font>z",
     200,
     {{7, u"x", kInk, N}, {14, u"y", kRed, B}, {22, u"z", kInk, N}}},
    {"bold tag", u"<b>a</b>b", 200, {{8, u"a", kInk, B}, {16, u"b", kInk, N}}},
    {"bold tag in capitals", u"<B>a</B>b", 200, {{8, u"a", kInk, B}, {16, u"b", kInk, N}}},
    {"'bold' is bold", u"<bold>a</b>b", 200, {{8, u"a", kInk, B}, {16, u"b", kInk, N}}},
    {"'big' is bold", u"<big>a</b>b", 200, {{8, u"a", kInk, B}, {16, u"b", kInk, N}}},
    {"'br' is bold", u"<br>a</b>b", 200, {{8, u"a", kInk, B}, {16, u"b", kInk, N}}},
    {"first </b> ends nested bold",
     u"<b><b>a</b>b",
     200,
     {{8, u"a", kInk, B}, {16, u"b", kInk, N}}},
    {"unrecognised opening tag is text", u"<i>a", 200, {{7, u"<i>", kInk, N}, {28, u"a", kInk, N}}},
    {"unrecognised closing tag is dropped",
     u"a</i>b",
     200,
     {{7, u"a", kInk, N}, {14, u"b", kInk, N}}},
    {"lone < before a space", u"< b", 200, {{7, u"<", kInk, N}, {21, u" b", kInk, N}}},
    {"< at the end", u"a<", 200, {{7, u"a", kInk, N}, {14, u"<", kInk, N}}},
    {"bold tag cut off by the end is text",
     u"a<b",
     200,
     {{7, u"a", kInk, N}, {14, u"<b", kInk, N}}},
    {"closing tag cut off by the end is dropped", u"a</b", 200, {{7, u"a", kInk, N}}},
    {"bold tag with attributes is text",
     u"<bx y>z",
     200,
     {{7, u"<bx", kInk, N}, {35, u" y>z", kInk, N}}},
    {"white space after a tag gets a gap",
     u"a<b> c",
     200,
     {{7, u"a", kInk, N}, {22, u" c", kInk, B}}},
    {"no gap without white space", u"a<b>c", 200, {{7, u"a", kInk, N}, {14, u"c", kInk, B}}},
    {"quoted colour", u"<font color='#00ff00'>a", 200, {{7, u"a", kGreen, N}}},
    {"double-quoted colour", u"<font color=\"#00FF00\">a", 200, {{7, u"a", kGreen, N}}},
    {"attribute in capitals, no #", u"<FONT COLOR=0000ff>a", 200, {{7, u"a", kBlue, N}}},
    {"further attributes", u"<font color=#00ff00 size=2>a", 200, {{7, u"a", kGreen, N}}},
    {"font tag ends at the next <", u"<font color=#00ff00<b>a", 200, {{8, u"a", kGreen, B}}},
    {"empty text", u"", 200, {}},
    {"tags only", u"<b></b><font color=#00ff00></font>", 200, {}},
    // A run that does not fit is cut at the edge and ends the drawing.
    {"run wider than the box", u"abcdefgh<b>x", 30, {{7, u"abcdefgh", kInk, N}}},
    {"run after a gap reaching past the edge",
     u"abc<b> d</b>e",
     40,
     {{7, u"abc", kInk, N}, {36, u" d", kInk, B}}},
    {"run without a gap reaching past the edge",
     u"abc<b>defg</b>h",
     40,
     {{7, u"abc", kInk, N}, {28, u"defg", kInk, B}}},
    {"run ending on the edge lets drawing go on", u"abc<b>d", 28, {{7, u"abc", kInk, N}}},
    {"gap alone fills the box", u"a", 6, {}},
    {"box of width 0", u"a", 0, {}},
};

TEST(DrawMarkupText, DrawsRunsByTheTagTable) {
    for (const MarkupCase& c : kMarkupCases) {
        SCOPED_TRACE(c.name);
        // The comparison also fails on a missing or extra run, so it shows where drawing stopped.
        EXPECT_EQ(Draw(c.markup, c.width), c.runs);
    }
}

// A closing bold tag goes back to the font selected on entry, not to normal weight. With a bold
// entry font, "c" after the closing tag is therefore bold as well.
TEST(DrawMarkupText, BaseFontIsTheOneSelectedOnEntry) {
    RecordingSurface surface(kInk, FontWeight::Bold);
    const std::u16string_view markup = u"a<b>b</b>c";
    // A length of -1 means the text runs to its terminating null, which is there because the view
    // covers a whole literal.
    DrawMarkupText(&surface, markup.data(), -1, Box(200));
    ExpectRestored(surface, kInk);
    for (const DrawnText& drawn : surface.texts) EXPECT_EQ(drawn.weight, FontWeight::Bold);
}

// Three bold stretches with normal text between them share one font, so a closing tag must not
// discard it; it goes when the call ends.
TEST(DrawMarkupText, MakesTheBoldFontOncePerCall) {
    RecordingSurface surface(kInk);
    DrawMarkupText(&surface, u"<b>a</b>b<b>c</b>d<b>e", -1, Box(200));
    EXPECT_EQ(surface.texts.size(), 5u);
    EXPECT_EQ(surface.FontsCreated(), 1);
    EXPECT_EQ(surface.FontsAlive(), 0);
}

// The first call may read only three units and must stop before the tag. Both calls record into
// the same surface, so their texts end up side by side.
TEST(DrawMarkupText, LengthLimitsTheText) {
    RecordingSurface surface(kInk);
    DrawMarkupText(&surface, u"abc<b>def", 3, Box(200));
    DrawMarkupText(&surface, u"xyz", -1, Box(200));
    ASSERT_EQ(surface.texts.size(), 2u);
    EXPECT_EQ(surface.texts[0].text, u"abc");
    EXPECT_EQ(surface.texts[1].text, u"xyz");
}

TEST(DrawMarkupText, MissingSurfaceTextOrNegativeWidthDrawsNothing) {
    RecordingSurface surface(kInk);
    DrawMarkupText(nullptr, u"a", -1, Box(200));
    DrawMarkupText(&surface, nullptr, -1, Box(200));
    // The right edge is 1 px left of the left edge, a width of -1.
    DrawMarkupText(&surface, u"a", -1, {kLeft, kTop, kLeft - 1, kTop + 40});
    EXPECT_TRUE(surface.texts.empty());
    ExpectRestored(surface, kInk);
}

// `token` is the kind of tag, with kMarkupClosing added for a closing one; an unrecognised closing
// tag gives kMarkupClosing alone. `length` counts the units the token takes up.
struct TokenCase {
    std::u16string_view text;
    int token;
    int length;
};

// Text stops before the next '<', so "<<b>" yields a single unit. A tag name stops at white space,
// so "<b x>" yields the text "<b" and "</font x>" a closing token of 6 units. An opening font tag
// needs only its first letters to match, in either case, and runs on through its attributes:
// "<FONTx a>" is one token of 9.
TEST(ReadMarkupToken, ReadsTokens) {
    const TokenCase cases[] = {
        {u"abc<b>", kMarkupText, 3},
        {u"<b>x", kMarkupBold, 3},
        {u"</b>x", kMarkupBold + kMarkupClosing, 4},
        {u"<font color=#ff0000>x", kMarkupFont, 20},
        {u"<FONTx a>", kMarkupFont, 9},
        {u"</font>", kMarkupFont + kMarkupClosing, 7},
        {u"</font x>", kMarkupClosing, 6},
        {u"</i>x", kMarkupClosing, 4},
        {u"<i>x", kMarkupText, 3},
        {u"<fon>", kMarkupText, 5},
        {u"< x", kMarkupText, 1},
        {u"<<b>", kMarkupText, 1},
        {u"<b x>", kMarkupText, 2},
        {u"<", kMarkupText, 1},
        {u"</", kMarkupClosing, 2},
        {u"", kMarkupEnd, 0},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        int remaining = static_cast<int>(c.text.size());
        // Starts at a value no case expects, so a call that leaves it unset fails even for the
        // empty text, whose length is 0.
        int length = -1;
        EXPECT_EQ(ReadMarkupToken(c.text.data(), remaining, length, nullptr), c.token);
        EXPECT_EQ(length, c.length);
        // The reader lowers the remaining count itself, while moving the text pointer on by
        // `length` is left to the caller.
        EXPECT_EQ(remaining, static_cast<int>(c.text.size()) - c.length);
    }
}

TEST(ReadMarkupToken, StaysWithinTheRemainingCount) {
    int remaining = 2;
    int length = 0;
    EXPECT_EQ(ReadMarkupToken(u"abc<b>", remaining, length, nullptr), kMarkupText);
    EXPECT_EQ(length, 2);
    // Set again because the call before used up both units.
    remaining = 2;
    EXPECT_EQ(ReadMarkupToken(u"<b>", remaining, length, nullptr), kMarkupText);  // "<b" only
    EXPECT_EQ(length, 2);
    // With nothing remaining the space must not be looked at, so the gap flag stays false although
    // the text begins with one.
    remaining = 0;
    bool bGap = false;
    EXPECT_EQ(ReadMarkupToken(u" x", remaining, length, &bGap), kMarkupEnd);
    EXPECT_FALSE(bGap);
}

// The reader sets the flag but does not clear it: "a" with the flag already true leaves it true.
// Resetting it is up to the caller. Tests that do not care about the gap pass a null pointer.
TEST(ReadMarkupToken, WhiteSpaceAtTheStartSetsTheGap) {
    const struct {
        std::u16string_view text;
        bool bBefore;
        bool bAfter;
    } cases[] = {
        {u" a", false, true}, {u"\ta", false, true},  {u"a", false, false},
        {u"a", true, true},   {u"<b>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        int remaining = static_cast<int>(c.text.size());
        int length = 0;
        bool bGap = c.bBefore;
        ReadMarkupToken(c.text.data(), remaining, length, &bGap);
        EXPECT_EQ(bGap, c.bAfter);
    }
}

// One leading quote and one '#' are skipped, then six places are read, where a missing or non-hex
// character counts as 0. "#12>ab" reads as 12 0a b0, because '>' takes a place and the sixth is
// missing. In "''#ff0000" the second quote and the '#' take the first two places, which gives 00
// ff 00.
TEST(ParseMarkupColor, ReadsSixHexDigits) {
    const struct {
        std::u16string_view text;
        Color color;
    } cases[] = {
        {u"#ff0000", {255, 0, 0}},
        {u"'#00ff00'", {0, 255, 0}},
        {u"\"#0000ff\"", {0, 0, 255}},
        {u"ABCDEF", {0xab, 0xcd, 0xef}},
        {u"#12", {0x12, 0, 0}},
        {u"#12>ab", {0x12, 0x0a, 0xb0}},
        {u"''#ff0000", {0, 0xff, 0}},
        {u"#gg00zz", {0, 0, 0}},
        {u"", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(ParseMarkupColor(c.text), c.color);
    }
}

// The colour stack is one for the program; each test first leaves in slot 0 what it needs.
void LeaveInSlotZero(Color color) {
    // The font tag pushes the colour in force, here the surface's entry colour, into slot 0 before
    // setting red. Nothing pops it, and it stays in the slot after the call.
    RecordingSurface surface(color);
    DrawMarkupText(&surface, u"<font color=#ff0000>", -1, Box(200));
}

TEST(ColorStack, ClosingWithNothingOpenTakesSlotZeroFromAnEarlierCall) {
    const Color earlier{1, 2, 3};
    LeaveInSlotZero(earlier);
    // The close pops although nothing was pushed, so "b" gets the colour in slot 0 and not the ink
    // the call began with.
    EXPECT_EQ(Draw(u"a</font>b", 200),
              (std::vector<TextRun>{{7, u"a", kInk, N}, {14, u"b", earlier, N}}));
}

TEST(ColorStack, FontTagWithoutColourChangesNothingButItsCloseStillPops) {
    const Color earlier{1, 2, 3};
    LeaveInSlotZero(earlier);
    // A font tag without a colour pushes nothing, so its close finds the count at 0 and reads slot
    // 0.
    EXPECT_EQ(Draw(u"<font size=3>a</font>b", 200),
              (std::vector<TextRun>{{7, u"a", kInk, N}, {14, u"b", earlier, N}}));
}

TEST(ColorStack, EveryCallStartsWithAnEmptyStack) {
    const Color earlier{1, 2, 3};
    RecordingSurface first(earlier);
    // The first tag pushes the entry colour into slot 0, the second pushes red into slot 1, and
    // the call ends with both still open.
    DrawMarkupText(&first, u"<font color=#ff0000><font color=#00ff00>", -1, Box(200));
    // Slot 1 holds red, but the new call's count is 0, so slot 0 is what comes back.
    EXPECT_EQ(Draw(u"</font>a", 200), (std::vector<TextRun>{{7, u"a", earlier, N}}));
}

TEST(ColorStack, TagsAfterARunThatDidNotFitAreNotRead) {
    const Color earlier{1, 2, 3};
    LeaveInSlotZero(earlier);
    RecordingSurface cut({4, 5, 6});
    // After the gap of 7 the eight letters take 56 px and reach 63, far past the 30 px box, so the
    // tag behind them is not read.
    DrawMarkupText(&cut, u"abcdefgh<font color=#00ff00>x", -1, Box(30));
    // Had the drawing gone on, the push would have put {4, 5, 6} into slot 0.
    EXPECT_EQ(Draw(u"</font>a", 200), (std::vector<TextRun>{{7, u"a", earlier, N}}));
}

// The stack has eight slots. Tags 1 to 8 save the ink and reds 1 to 7; tag 9 finds no room, so red
// 8 is lost though red 9 is applied. The first close therefore goes from red 9 to red 7. The
// eighth brings back the ink from slot 0, and the ninth, with the count at 0, reads the same slot
// again.
TEST(ColorStack, NinthNestedColourIsAppliedButCannotBeUndone) {
    std::u16string markup;
    for (int i = 1; i <= 9; ++i)
        markup += u"<font color=#0" + std::u16string(1, u'0' + i) + u"0000>";
    markup += u"x";
    for (int i = 0; i < 9; ++i) markup += u"</font>y";
    std::vector<Color> colors;
    for (const TextRun& run : Draw(markup, 1000)) colors.push_back(run.color);
    // Tag number i sets "#0i0000", so its red channel is i and the others are 0.
    auto red = [](int r) { return Color{static_cast<uint8_t>(r), 0, 0}; };
    EXPECT_EQ(colors, (std::vector<Color>{red(9), red(7), red(6), red(5), red(4), red(3), red(2),
                                          red(1), kInk, kInk}));
}

TEST(ColorStackDeathTest, BottomSlotIsBlackBeforeAnyPush) {
    // The stack lives as long as the program, so this runs in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test binary afresh for the child, so the stack still has its
    // initial content; a bare fork would inherit what earlier tests pushed. The child reports the
    // result through its exit code.
    EXPECT_EXIT(
        {
            RecordingSurface surface(kInk);
            PopTextColor(surface);
            std::exit(surface.GetTextColor() == Color{0, 0, 0} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Only the lowest bit of the style counts: 3 is bold because 3 & 1 is 1, while 2 is not.
TEST(CreateStyledFont, BoldOnlyForBitZero) {
    RecordingSurface surface;
    const struct {
        int style;
        FontWeight weight;
    } cases[] = {{0, FontWeight::Normal},
                 {1, FontWeight::Bold},
                 {2, FontWeight::Normal},
                 {3, FontWeight::Bold}};
    for (const auto& c : cases) {
        const auto font = CreateStyledFont(c.style, surface, surface.CurrentFont());
        // The cast holds because the font was made by the recording surface, which hands out its
        // own font type.
        EXPECT_EQ(static_cast<const RecordingSurface::Font&>(*font).weight(), c.weight);
    }
}

}  // namespace
