#include <gtest/gtest.h>

#include <vector>

#include "app/BarGeometry.h"
#include "app/WindowLayout.h"

namespace {

// Bars 500 pixels high: a client area of 192 + 500 + 23 pixels.
const BarRects kBars = ComputeBarRects(715);

std::vector<std::pair<int, int>> Runs(const BarMarks& marks) {
    std::vector<std::pair<int, int>> runs;
    marks.ForEachRun([&](int first, int last) { runs.emplace_back(first, last); });
    return runs;
}

TEST(WindowLayout, ListEndsWithTheBarsAboveTheStatusLine) {
    EXPECT_EQ(LogListRect(1200, 715), (Rect{50, 172, 1189, 692}));
    EXPECT_EQ(LogListRect(1200, 715).bottom, kBars.bookmark.bottom);
    EXPECT_EQ(StatusLineRect(1200, 715), (Rect{10, 695, 1190, 715}));
}

TEST(WindowLayout, BarsAndStripsLieWhereTheWindowDrawsThem) {
    EXPECT_EQ(kBars.bookmark, (Rect{9, 192, 25, 692}));
    EXPECT_EQ(kBars.error, (Rect{27, 192, 43, 692}));
    EXPECT_EQ(LeftViewportStrip(kBars), (Rect{3, 192, 8, 692}));
    EXPECT_EQ(RightViewportStrip(kBars), (Rect{44, 192, 49, 692}));
    EXPECT_EQ(BarArea(kBars), (Rect{3, 192, 49, 696}));
}

TEST(BarGeometry, MarksScaleRowsToTheBarsHeight) {
    BarMarks marks;
    // A thousand rows: half a pixel each, marks one pixel high.
    marks.Reset(500, 1000);
    marks.Add(999);
    marks.Add(0);
    marks.Add(1);
    EXPECT_EQ(Runs(marks), (std::vector<std::pair<int, int>>{{0, 1}, {499, 500}}));
    // Ten rows: marks 500 / 10 + 1 pixels high overlap by one; the last is cut at the bottom.
    marks.Reset(500, 10);
    marks.Add(0);
    EXPECT_EQ(Runs(marks), (std::vector<std::pair<int, int>>{{0, 51}}));
    marks.Add(9);
    EXPECT_EQ(Runs(marks), (std::vector<std::pair<int, int>>{{0, 51}, {450, 500}}));
    marks.Reset(500, 10);
    EXPECT_TRUE(marks.IsEmpty());
}

// A capture's error lines as its batches bring them, against bars of every shape: after each
// batch, the walk that steps by pixel rows marks what a mark per entry does.
TEST(BarGeometry, AWalkBySearchesMarksWhatEveryEntryDoes) {
    const struct {
        int barHeight;
        int32_t batch;  // rows per batch
        int32_t every;  // one error line in so many rows
    } cases[] = {
        {500, 3, 2},         // fewer rows than pixels for a while: tall, overlapping marks
        {500, 997, 7},       // crowded: many entries to a pixel row
        {480, 50'000, 1},    // every row an error line
        {501, 20'011, 977},  // sparse
        {1, 100, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.barHeight << " " << c.batch << " " << c.every);
        std::vector<int32_t> errors;
        int32_t rows = 0;
        for (int batch = 0; batch < 60; ++batch) {
            for (int32_t i = 0; i < c.batch; ++i, ++rows)
                if ((rows * 7 + batch) % c.every == 0) errors.push_back(rows);
            BarMarks each, searched;
            each.Reset(c.barHeight, rows);
            searched.Reset(c.barHeight, rows);
            for (const int32_t row : errors) each.Add(row);
            int steps = 0;
            ASSERT_TRUE(searched.AddSorted(
                errors.begin(), errors.end(), [](int32_t row) { return row; },
                [&] { return ++steps > c.barHeight; }));
            ASSERT_EQ(Runs(searched), Runs(each)) << "after batch " << batch;
        }
    }
}

TEST(BarGeometry, AWalkBySearchesStopsWhenAsked) {
    const std::vector<int32_t> rows{0, 500, 999};
    BarMarks marks;
    marks.Reset(500, 1000);
    int asked = 0;
    EXPECT_FALSE(marks.AddSorted(
        rows.begin(), rows.end(), [](int32_t row) { return row; }, [&] { return ++asked == 2; }));
    EXPECT_EQ(Runs(marks), (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(WindowLayout, PressesMapToRowsInsideTheBarsOnly) {
    EXPECT_TRUE(IsOnBars(kBars, 10, 193));
    EXPECT_EQ(RowAtBarHeight(kBars.bookmark, 193, 1000), 2);
    EXPECT_EQ(RowAtBarHeight(kBars.bookmark, 691, 1000), 998);
    for (const auto& [x, y] : {std::pair{10, 192}, {10, 692}, {3, 300}, {49, 300}})
        EXPECT_FALSE(IsOnBars(kBars, x, y)) << x << "," << y;
    EXPECT_TRUE(IsOnBars(kBars, 4, 300));
    EXPECT_TRUE(IsOnBars(kBars, 48, 300));
}

TEST(BarGeometry, ViewportStripsCoverTheRowsInView) {
    // 1000 rows of 16 pixels in a list 400 pixels high: 24 rows counted as visible.
    StripSpan span = ComputeViewportSpan(kBars.bookmark, 1000, 16, 400, 0);
    EXPECT_EQ(span.top, 192);
    EXPECT_EQ(span.bottom, 192 + 12);
    span = ComputeViewportSpan(kBars.bookmark, 1000, 16, 400, 500);
    EXPECT_EQ(span.top, 442);
    // Fewer rows than the list shows: the strips reach the bottom.
    span = ComputeViewportSpan(kBars.bookmark, 10, 16, 400, 0);
    EXPECT_EQ(span.bottom, 692);
    // A million rows: never less than a pixel.
    span = ComputeViewportSpan(kBars.bookmark, 1000000, 16, 400, 999000);
    EXPECT_EQ(span.bottom - span.top, 1);
    EXPECT_TRUE(ComputeViewportSpan(kBars.bookmark, 0, 16, 400, 0).IsEmpty());
}

TEST(BarGeometry, JumpsShowHalfAPageBeyondTheTarget) {
    const struct {
        int32_t target, count, half;
        bool upwards;
        int32_t visible;
    } cases[] = {
        {500, 1000, 10, false, 510}, {500, 1000, 10, true, 490}, {995, 1000, 10, false, 999},
        {5, 1000, 10, true, 0},      {5, 1000, 10, false, 0},    {995, 1000, 10, true, 985},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JumpVisibleRow(c.target, c.count, c.half, c.upwards), c.visible)
            << c.target << (c.upwards ? " up" : " down");
}

}  // namespace
