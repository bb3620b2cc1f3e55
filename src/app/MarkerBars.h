#pragma once
// The two bars left of the log list: the marks of bookmarks and error lines, the viewport
// strips, and the jumps that a press on them or a typed row number makes. The window
// forwards its paint, its presses and the redraw requests here.
#include <QPoint>
#include <Qt>

#include "app/BarGeometry.h"
#include "app/WindowLayout.h"
#include "platform/WStr.h"

class LogEngine;
class LogRows;
class NimbrelList;
class QPainter;
class QWidget;

class MarkerBars {
public:
    MarkerBars(QWidget& window, const LogEngine& engine) : m_window(window), m_engine(engine) {}

    // Once the list exists, before anything paints or presses.
    void Attach(NimbrelList& list) { m_list = &list; }

    // Repaints the whole bar area at once, the marks from a new walk of the maps.
    void RedrawMarkerBars();
    // Repaints the two viewport strips at once, and nothing else.
    void RedrawViewportMarks();
    // A pass was asked for: the bars show no marks until it has ended and asks for them.
    void ForgetMarks();
    // Inside the window's paint event.
    void PaintMarkerBars();

    // True when the press or move was on the bars and handled there.
    bool OnLButtonDown(const QPoint& point);
    bool OnMouseMove(Qt::MouseButtons buttons, const QPoint& point);
    // Jumps to the row the text numbers, counted from 1 in the rows the list shows.
    void OnGotoLine(const WStr& text);

private:
    friend struct MarkerBarsProbe;  // tests see whether a walk is due

    void ComputeBarRects();
    void PaintViewportMarks(QPainter& painter);
    void WalkMarkerMaps();
    void JumpToRow(int t, bool bUpwards);
    // A press (or a drag, whose jump counts the current row as above) on the bars; false
    // when it lies off them.
    bool JumpToBarHeight(const QPoint& point, bool bDragging);
    // Whether a pass is requested or running: the maps are being rebuilt.
    bool PassPending() const;
    // The rows the list shows, which the marks and strips stand for.
    const LogRows& MarkedRows() const;

    QWidget& m_window;
    const LogEngine& m_engine;
    NimbrelList* m_list = nullptr;
    // The next paint walks the maps; cleared by every paint.
    bool m_bRedrawMarkers = false;
    // In client coordinates, and the marks the last walk of the maps found.
    BarRects m_bars;
    BarMarks m_bookmarkMarks;
    BarMarks m_errorMarks;
};
