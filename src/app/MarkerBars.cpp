// The two bars left of the log list.
#include <QPainter>

#include "app/NimbrelDlg.h"

namespace {

QRect FromEdges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// The outline a 1-pixel pen draws around the rectangle from left/top to right/bottom.
QRect Outline(const QRect& rc) {
    return rc.adjusted(0, 0, -1, -1);
}

}  // namespace

void CNimbrelDlg::ComputeBarRects() {
    const int h = height();
    m_rcBookmarkBar = FromEdges(9, 192, 25, h - 23);
    m_rcErrorBar = FromEdges(27, 192, 43, h - 23);
}

QRect CNimbrelDlg::MarkerBarArea() {
    ComputeBarRects();
    return FromEdges(m_rcBookmarkBar.left() - 6, m_rcBookmarkBar.top(),
                     m_rcErrorBar.x() + m_rcErrorBar.width() + 6,
                     m_rcBookmarkBar.y() + m_rcBookmarkBar.height() + 4);
}

void CNimbrelDlg::RedrawMarkerBars() {
    m_bRedrawMarkers = true;
    repaint(MarkerBarArea());
}

void CNimbrelDlg::PaintMarkerBars() {
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    ComputeBarRects();
    painter.setPen(QColor(0, 0, 255));
    painter.drawRect(Outline(m_rcBookmarkBar));
    painter.setPen(QColor(255, 0, 0));
    painter.drawRect(Outline(m_rcErrorBar));
    m_bRedrawMarkers = false;
}
