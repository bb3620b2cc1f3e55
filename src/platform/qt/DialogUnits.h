#pragma once
// Dialog units to pixels, at the conversion the layout's pixel constants assume: the dialog
// font at 96 pixels per inch, 6 pixels per 4 horizontal and 13 pixels per 8 vertical units.
#include <QRect>

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0 or the
// result does not fit.
int MulDiv(int a, int b, int c);

inline constexpr int kDluBaseX = 6;   // pixels per 4 horizontal units
inline constexpr int kDluBaseY = 13;  // pixels per 8 vertical units

inline int DluToPixelsX(int units) {
    return MulDiv(units, kDluBaseX, 4);
}
inline int DluToPixelsY(int units) {
    return MulDiv(units, kDluBaseY, 8);
}

// Each of x, y, width and height converted on its own, as dialog templates are.
inline QRect DluToPixels(int x, int y, int cx, int cy) {
    return QRect(DluToPixelsX(x), DluToPixelsY(y), DluToPixelsX(cx), DluToPixelsY(cy));
}
