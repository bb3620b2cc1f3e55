#pragma once
// Where the main window puts what it places itself rather than through its template: the log
// list, the status line and the two marker bars left of the list, for a client area of a
// given size. Pixels are client coordinates; right and bottom edges lie just outside a
// rectangle.
#include "list/render/Surface.h"

// The log list and the status line below it.
Rect LogListRect(int clientWidth, int clientHeight);
Rect StatusLineRect(int clientWidth, int clientHeight);

struct BarRects {
    Rect bookmark;
    Rect error;
};

// The bars for a client area `clientHeight` pixels high.
BarRects ComputeBarRects(int clientHeight);

// The area whose repaint shows both bars, their marks and the viewport strips.
Rect BarArea(const BarRects& bars);
// The two viewport strips, left of the bookmark bar and right of the error bar, as tall
// as the bars.
Rect LeftViewportStrip(const BarRects& bars);
Rect RightViewportStrip(const BarRects& bars);
// Whether a press or drag at (x, y) lies on the bars' area, all edges excluded.
bool IsOnBars(const BarRects& bars, int x, int y);
