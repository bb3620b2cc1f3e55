#include "app/WindowLayout.h"

namespace {

// The list and the bars end together, 23 pixels above the bottom, where the status line
// begins below them.
constexpr int kBottomMargin = 23;
// The bars: 9 and 27 pixels from the left, each 16 wide, from 192 pixels below the top.
constexpr int kBarTop = 192;
constexpr int kStripGap = 6;

}  // namespace

Rect LogListRect(int clientWidth, int clientHeight) {
    return {50, 172, clientWidth - 11, clientHeight - kBottomMargin};
}

Rect StatusLineRect(int clientWidth, int clientHeight) {
    return {10, clientHeight - 20, clientWidth - 10, clientHeight};
}

BarRects ComputeBarRects(int clientHeight) {
    const int bottom = clientHeight - kBottomMargin;
    return {{9, kBarTop, 25, bottom}, {27, kBarTop, 43, bottom}};
}

Rect BarArea(const BarRects& bars) {
    return {bars.bookmark.left - kStripGap, bars.bookmark.top, bars.error.right + kStripGap,
            bars.bookmark.bottom + 4};
}

Rect LeftViewportStrip(const BarRects& bars) {
    return {bars.bookmark.left - kStripGap, bars.bookmark.top, bars.bookmark.left - 1,
            bars.bookmark.bottom};
}

Rect RightViewportStrip(const BarRects& bars) {
    return {bars.error.right + 1, bars.error.top, bars.error.right + kStripGap, bars.error.bottom};
}

bool IsOnBars(const BarRects& bars, int x, int y) {
    return bars.bookmark.left - kStripGap < x && x < bars.error.right + kStripGap &&
           bars.bookmark.top < y && y < bars.bookmark.bottom;
}
