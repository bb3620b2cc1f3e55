/*
 * Checks the QPainter-backed surface by painting into small images and looking at the pixels. Some
 * tests draw a whole list row through PaintRow, others draw markup or plain text directly on the
 * surface. Results are judged by the colours found in an area, by pixel counts, or by comparison
 * with a second image, in one test drawn by QPainter itself. Most tests turn anti-aliasing off,
 * because exact colour sets work only without blended edge pixels. A separate test covers how much
 * of a long line is shaped at all.
 */
#include "list/render/QPainterSurface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <optional>
#include <set>
#include <string>

#include "RenderPrint.h"
#include "list/render/MarkupRenderer.h"
#include "list/render/RowPainter.h"
#include "list/render/SurfaceQt.h"

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 24;
// The three colours differ from one another and from the level colours, so using the wrong one
// shows up in the colour sets.
constexpr RowColors kSystem{{10, 36, 106}, {250, 250, 250}, {0x12, 0x34, 0x56}};
// Pixels read from an RGB32 image have alpha 0xff, so the constants need it to compare equal.
constexpr QRgb kRed = 0xffff0000;
// Equals the 250, 250, 250 in kSystem, so an unselected row and an untouched BlankImage have the
// same background.
constexpr QRgb kWindow = 0xfffafafa;

QRgb ToRgb(Color c) {
    // qRgb fills in alpha 0xff, which makes the result comparable with image pixels.
    return qRgb(c.r, c.g, c.b);
}

// Glyphs without anti-aliasing, so every pixel is either the text colour or what is behind.
QFont TestFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sized in pixels, so the resolution of the paint device does not change the glyphs.
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage BlankImage(QRgb fill = kWindow) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Paints a row whose only cell is the Message column, [0, messageRight) wide.
QImage PaintRow(const LogInfo& row, std::u16string_view wordFind, bool bSelected = false,
                int messageRight = kWidth) {
    QImage image = BlankImage(0xff000000);  // black shows wherever the row was not painted
    QPainter painter(&image);
    painter.setFont(TestFont());
    QPainterSurface surface(painter);
    // The seven columns left empty have no cell to draw, so any text in the image comes from the
    // message.
    std::array<std::optional<Rect>, 8> labels;
    labels[7] = Rect{0, 0, messageRight, kHeight};
    DrawRow(surface, {row, LineIndex(0), bSelected, {0, 0, kWidth, kHeight}, labels}, kSystem,
            wordFind);
    return image;
}

// The level decides the text colour and the bookmark the background. The other fields keep their
// defaults, as PaintRow shows no column for them.
LogInfo Row(std::u16string_view level, std::u16string_view message, bool bBookmark = false) {
    LogInfo row;
    row.m_bBookmark = bBookmark;
    row.m_strLevel = level;
    row.m_strMessage = message;
    return row;
}

std::set<QRgb> ColoursIn(const QImage& image, const QRect& area) {
    std::set<QRgb> colours;
    // QRect's bottom and right are the last row and column inside it, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
    return colours;
}

int Count(const QImage& image, const QRect& area, QRgb colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour;
    // Each comparison adds 1 for a match and 0 otherwise.
    return n;
}

// Leftmost and rightmost column holding `colour`, or (-1, -1).
std::pair<int, int> Columns(const QImage& image, QRgb colour) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == colour) {
                // Columns are visited from left to right, so the first hit is kept as the left
                // edge while `last` moves on with each later one. One matching pixel settles a
                // column.
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Selection wins over both the bookmark and the level, as the last case sets all three. Its text
// colour is 0x123456 with every bit flipped: 0x12 becomes 0xed, 0x34 becomes 0xcb and 0x56 becomes
// 0xa9.
TEST(QPainterRow, BackgroundAndTextColours) {
    const struct {
        std::u16string_view level;
        bool bBookmark;
        bool bSelected;
        QRgb background;
        QRgb text;
    } cases[] = {
        {u"E", false, false, kWindow, qRgb(255, 0, 0)},
        {u"W", true, false, qRgb(221, 221, 221), qRgb(255, 154, 0)},
        {u"I", false, false, kWindow, qRgb(0, 154, 0)},
        {u"D", false, false, kWindow, qRgb(0, 0, 170)},
        {u"V", false, false, kWindow, ToRgb(kSystem.windowText)},
        {u"E", true, true, ToRgb(kSystem.highlight), qRgb(0xed, 0xcb, 0xa9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.level));
        const QImage image = PaintRow(Row(c.level, u"Hello World", c.bBookmark), u"", c.bSelected);
        // The set has to match exactly. Black in it would mean that part of the row was not
        // painted, and a third colour that something was drawn in the wrong one.
        EXPECT_EQ(ColoursIn(image, image.rect()), (std::set<QRgb>{c.background, c.text}));
        // The set above is satisfied by a single text pixel; this asks for enough of them to be
        // actual glyphs.
        EXPECT_GT(Count(image, image.rect(), c.text), 20);
    }
}

TEST(QPainterRow, FoundTermIsRedBetweenTextInTheLevelColour) {
    const QRgb blue = qRgb(0, 0, 170);
    const QImage image = PaintRow(Row(u"D", u"aaa foo bbb"), u"foo");
    EXPECT_EQ(ColoursIn(image, image.rect()), (std::set<QRgb>{kWindow, blue, kRed}));
    // The red columns mark where the found term lies and split the row into the text before and
    // after it.
    const auto [redFirst, redLast] = Columns(image, kRed);
    const QImage before = image.copy(0, 0, redFirst, kHeight);
    // Starts one column past the last red one: with redLast at 50 it covers columns 51 to 419,
    // which is 369 wide.
    const QImage after = image.copy(redLast + 1, 0, kWidth - redLast - 1, kHeight);
    EXPECT_GT(Count(before, before.rect(), blue), 20);
    EXPECT_GT(Count(after, after.rect(), blue), 20);
}

// Counts only red, so the markup passed in has to colour its text #ff0000.
int RedPixelsOf(std::u16string_view markup) {
    QImage image = BlankImage();
    QPainter painter(&image);
    painter.setFont(TestFont());
    QPainterSurface surface(painter);
    DrawMarkupText(&surface, markup.data(), static_cast<int>(markup.size()),
                   {0, 0, kWidth, kHeight});
    return Count(image, image.rect(), kRed);
}

TEST(QPainterMarkup, BoldIsHeavier) {
    const int bold = RedPixelsOf(u"<font color=#ff0000><b>foo found</b></font>");
    const int normal = RedPixelsOf(u"<font color=#ff0000>foo found</font>");
    // Makes sure there is text to compare; two blank images would tell nothing about weight.
    EXPECT_GT(normal, 50);
    // Bold must cover over a tenth more: 200 normal pixels ask for more than 220.
    EXPECT_GT(bold, normal * 11 / 10);
}

TEST(QPainterMarkup, PainterGetsBackItsFontAndPen) {
    QImage image = BlankImage();
    QPainter painter(&image);
    painter.setFont(TestFont());
    painter.setPen(QColor(1, 2, 3));
    QPainterSurface surface(painter);
    // Once to the end of the text and once stopped early by a run that does not fit.
    const std::u16string stops[] = {u"<font color=#ff0000><b>x", u"<b>" + std::u16string(99, u'm')};
    // Measured without the surface, to have a width that its state cannot influence.
    const int entryWidth =
        QFontMetrics(RowFont(TestFont()), &image).horizontalAdvance(QStringLiteral("mmm"));
    for (const std::u16string& markup : stops) {
        DrawMarkupText(&surface, markup.data(), static_cast<int>(markup.size()), {0, 0, 100, 20});
        // The font to get back is RowFont of the one set above, since that is the font the surface
        // draws with.
        EXPECT_EQ(painter.font(), RowFont(TestFont()));
        EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
        // Checks the surface's own measuring as well as the painter: if it still measured with the
        // bold font, the width would differ from the entry width.
        EXPECT_EQ(surface.GetTextExtent(u"mmm").cx, entryWidth);
    }
}

// The Message text box of a 100 px cell ends at x = 99; text must reach it and stop there.
TEST(QPainterRow, TextIsCutAtTheCellEdge) {
    // Forty wide letters run well past the 100 px cell, so each case depends on the cut.
    const std::u16string longRun(40, u'W');
    const struct {
        const char* name;
        std::u16string message;
        std::u16string_view wordFind;
        QRgb colour;
    } cases[] = {
        {"plain", longRun, u"", qRgb(0, 154, 0)},
        {"no term found", longRun, u"zzz", qRgb(0, 154, 0)},
        {"before the first found term", longRun + u" foo", u"foo", qRgb(0, 154, 0)},
        {"found term", longRun, u"WW", kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = PaintRow(Row(u"I", c.message), c.wordFind, false, 100);
        // Columns 90 to 98, the last ones inside the text box; pixels here show that the text was
        // not cut too early.
        EXPECT_GT(Count(image, QRect(90, 0, 9, kHeight), c.colour), 0);
        // Column 99 is the first one outside the text box and must show background only.
        EXPECT_EQ(ColoursIn(image, QRect(99, 0, 1, kHeight)), (std::set<QRgb>{kWindow}));
        EXPECT_EQ(ColoursIn(image, QRect(100, 0, kWidth - 100, kHeight)),
                  (std::set<QRgb>{kWindow}));
    }
}

TEST(QPainterRow, TabShowsAsFourSpaces) {
    // Without a term the row is drawn plainly. With "b" the found letter comes after the tab, so
    // its position depends on how wide the tab was taken to be.
    for (const std::u16string_view wordFind : {u"", u"b"}) {
        EXPECT_TRUE(PaintRow(Row(u"I", u"a\tb"), wordFind) ==
                    PaintRow(Row(u"I", u"a    b"), wordFind));
    }
}

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The markup renderer places every run where DrawText says the one before it ended, so the
// width it returns must be the text's advance, whatever the text and however it was cut. A
// line far wider than its box may be shaped only in part, so it says only that it reached
// past the box, but must look the same.
TEST(QPainterSurface, DrawsAsThePainterDrawsOneLineAndReturnsTheAdvance) {
    // 9 characters 700 times make 6300, many times wider than the widest box used here.
    const std::u16string longLine = Repeat(u"mil WAV. ", 700);
    const std::u16string longHebrew = Repeat(u"שלום עולם ", 300);
    const struct {
        const char* name;
        std::u16string text;
        std::u16string measured;  // what GetTextExtent sees of it; empty: past the box
        // The box starts at x = 3, so 100 leaves 97 px for the text.
        int boxRight;
    } cases[] = {
        {"a long line", longLine, u"", kWidth},
        {"a long line in a narrow box", longLine, u"", 100},
        {"a long right-to-left line", longHebrew, longHebrew, kWidth},
        {"right to left past the box of a long line", longLine + longHebrew, u"", kWidth},
        {"right to left before a long line", u"שלום " + longLine, u"", kWidth},
        {"right to left after a long run of digits", Repeat(u"1234 ", 300) + u"שלום",
         Repeat(u"1234 ", 300) + u"שלום", kWidth},
        {"plain", u"Hello World", u"Hello World", kWidth},
        {"spaces at both ends", u"  in between  ", u"  in between  ", kWidth},
        {"a last glyph reaching past its advance", u"any", u"any", kWidth},
        {"cut at the box's edge", u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
         u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 100},
        {"tab, CR and LF show as spaces", u"a\tb\rc\nd", u"a b c d", kWidth},
        {"Hangul", u"연결 시간 초과", u"연결 시간 초과", kWidth},
        {"right to left", u"שלום עולם", u"שלום עולם", kWidth},
    };
    for (const int variant : {0, 1, 2}) {
        // Plain, bold, and antialiased as the window draws.
        QFont font = TestFont();
        font.setBold(variant == 1);
        if (variant == 2) font.setStyleStrategy(QFont::PreferDefault);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (variant == 1   ? ", bold"
                                                : variant == 2 ? ", antialiased"
                                                               : ""));
            const Rect box{3, 2, c.boxRight, kHeight - 1};
            QImage drawn = BlankImage();
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.setPen(kRed);
            QPainterSurface surface(painter);
            const int advance = surface.DrawText(c.text, box);
            if (c.measured.empty())
                EXPECT_GT(advance, 2 * box.Width());
            else
                EXPECT_EQ(advance, surface.GetTextExtent(c.measured).cx);
            painter.end();
            QImage expected = BlankImage();
            QPainter reference(&expected);
            // The surface derives its font from the painter's through RowFont, so the reference
            // needs the same step to match pixel for pixel.
            reference.setFont(RowFont(font));
            reference.setPen(kRed);
            reference.drawText(ToQRect(box), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                               QString::fromStdU16String(c.text));
            reference.end();
            EXPECT_TRUE(drawn == expected);
            // Two blank images would also be equal, so the comparison above proves something only
            // if there are pixels besides the background.
            EXPECT_FALSE(drawn == BlankImage()) << "nothing drawn";
        }
    }
    QImage image = BlankImage();
    QPainter painter(&image);
    QPainterSurface surface(painter);
    // Left and right are both 10. Nothing fits, so the advance is 0 and not the width of the
    // letter.
    EXPECT_EQ(surface.DrawText(u"x", {10, 0, 10, kHeight}), 0) << "an empty box";
}

// A line is shaped only in part when what is left out could not show: it lies far past the
// box's right edge and comes after the shaped part on screen.
TEST(QPainterSurface, ShapesALongLineOnlyAsFarAsItCouldShow) {
    const std::u16string words = Repeat(u"mil WAV. ", 700);
    const struct {
        const char* name;
        std::u16string text;
        // With LayoutDirectionAuto the first letter decides. After 1500 characters of digits and
        // spaces, the Hebrew word still makes the whole line right to left, so cutting before it
        // would change the layout. Set to left to right, the same text can be cut.
        Qt::LayoutDirection direction;
        bool bCut;
    } cases[] = {
        {"left to right", words, Qt::LeftToRight, true},
        {"a first letter that sets left to right", words, Qt::LayoutDirectionAuto, true},
        {"digits set no direction", Repeat(u"1234 ", 300) + u"שלום", Qt::LayoutDirectionAuto,
         false},
        {"digits, then a letter that sets it", Repeat(u"1234 ", 300) + words,
         Qt::LayoutDirectionAuto, true},
        {"digits in a line set left to right", Repeat(u"1234 ", 300) + u"שלום", Qt::LeftToRight,
         true},
        {"right to left", words, Qt::RightToLeft, false},
        {"Hebrew before the cut", u"שלום " + words, Qt::LeftToRight, false},
        {"a direction mark before the cut", u"\u202E" + words, Qt::LeftToRight, false},
        {"a character outside the BMP before the cut", u"\U0001F600" + words, Qt::LeftToRight,
         false},
        {"short", std::u16string(200, u'x'), Qt::LeftToRight, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is 400 px wide and 4 px is the least a character takes. A cut line must keep at
        // least (800 + 256) / 4 = 264 characters, which is why the text of 200 stays whole.
        const size_t length = ShapedLength(c.text, 400, 4, c.direction);
        if (c.bCut) {
            EXPECT_LT(length, c.text.size());
            // 64 characters beyond twice the box, all at least 4 px wide.
            EXPECT_GE(length, (2 * 400 + 64 * 4) / 4);
        } else {
            // Text that runs right to left, or could reorder what follows, must be kept entire,
            // because its end may land inside the box.
            EXPECT_EQ(length, c.text.size());
        }
    }
}

TEST(QPainterSurface, CentresTextVertically) {
    const int h = QFontMetrics(TestFont()).height();
    auto draw = [h](const Rect& box) {
        // Tall enough for both boxes: the lower edges are at h + 12 and h + 7, within h + 20.
        QImage image(100, h + 20, QImage::Format_RGB32);
        image.fill(kWindow);
        QPainter painter(&image);
        painter.setFont(TestFont());
        QPainterSurface surface(painter);
        surface.DrawText(u"Hg", box);
        return image;
    };
    // In a box 10 px taller than the text the text sits 5 px down.
    EXPECT_TRUE(draw({0, 2, 100, 2 + h + 10}) == draw({0, 7, 100, 7 + h}));
}

}  // namespace
