#pragma once
// The window's private messages, posted to it by itself and by what the workers queue.
#include "platform/qt/PostMessage.h"

// Asks the window to repaint its marker bars, after the events queued before it.
inline constexpr int WM_REDRAW_MARKERS = WM_USER + 2;
