/*
 * Converts by value in both directions; a colour coming from Qt loses its alpha.
 */
#pragma once
// Rectangles and colours between the drawing surface's terms and Qt's.
#include <QColor>
#include <QRect>

#include "list/render/Surface.h"

inline QRect ToQRect(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

inline Rect ToRect(const QRect& rect) {
    // QRect::right() is left + width - 1, so the edges come from the sizes: left 10, width 5 gives
    // 15, not 14.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

inline QColor ToQColor(Color color) {
    return QColor(color.r, color.g, color.b);
}

inline Color ToColor(const QColor& color) {
    return {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
            static_cast<uint8_t>(color.blue())};
}
