/*
 * Paints two vertical bars that mark the bookmarked and the error rows, frames the stretch the
 * list has in view, and turns presses on the bars into row jumps. A redraw request sets a flag and
 * repaints at once; that paint walks the engine's maps into two sets of marks, which later paints
 * draw again until the next request. Each jump goes through the list's selection and scroll
 * position, then refreshes the frames.
 */
#include "app/MarkerBars.h"

#include <QPainter>
#include <QWidget>

#include "filter/LogEngine.h"
#include "list/NimbrelList.h"
#include "list/render/SurfaceQt.h"
#include "platform/WToI.h"

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// The outline a 1-pixel pen draws around the rectangle from left/top to right/bottom.
QRect Outline(const Rect& rc) {
    // QPainter::drawRect with a 1-pixel pen covers one pixel more than the rectangle's width and
    // height, so both shrink by one: a width of 10 becomes 9 and paints 10 columns.
    return ToQRect(rc).adjusted(0, 0, -1, -1);
}

void FillMarks(QPainter& painter, const BarMarks& marks, const Rect& bar, const QColor& color) {
    // A run ends before `last`, and both ends count from the bar's top: first 4 and last 7 fill
    // three pixel rows.
    marks.ForEachRun([&](int first, int last) {
        painter.fillRect(QRect(bar.left, bar.top + first, bar.right - bar.left, last - first),
                         color);
    });
}

}  // namespace

bool MarkerBars::PassPending() const {
    return m_engine.IsPassPending();
}

const LogRows& MarkerBars::MarkedRows() const {
    return m_engine.DisplayedRows();
}

void MarkerBars::ComputeBarRects() {
    m_bars = ::ComputeBarRects(m_window.height());
}

void MarkerBars::RedrawMarkerBars() {
    // Set before the repaint, which runs the paint synchronously and reads the flag. If the window
    // is hidden, repaint does nothing and the flag waits for the next paint.
    m_bRedrawMarkers = true;
    ComputeBarRects();
    m_window.repaint(ToQRect(BarArea(m_bars)));
}

void MarkerBars::RedrawViewportMarks() {
    ComputeBarRects();
    m_window.repaint(ToQRect(LeftViewportStrip(m_bars)));
    m_window.repaint(ToQRect(RightViewportStrip(m_bars)));
}

void MarkerBars::ForgetMarks() {
    m_bookmarkMarks.Clear();
    m_errorMarks.Clear();
    ComputeBarRects();
    m_window.update(ToQRect(BarArea(m_bars)));
}

void MarkerBars::WalkMarkerMaps() {
    // A pass or a capture line may change the maps meanwhile; the store keeps them still
    // for the walk, which takes one search per marked pixel row, however many entries.
    m_engine.ReadMaps([&] {
        const LogRows& rows = MarkedRows();
        // Which list is on show is told by its address. That picks the maps, and for bookmarks
        // also the half of an entry that holds the row: the key for all rows, the value for the
        // filtered ones.
        const bool filtered = &rows == &m_engine.m_shownLogs;
        const int32_t n = rows.GetSize();
        m_bookmarkMarks.Reset(m_bars.bookmark.Height(), n);
        m_errorMarks.Reset(m_bars.error.Height(), n);
        if (n <= 0) return;
        const auto stopped = [&] { return PassPending(); };
        // Rows are in line order, so the rows of the entries rise with their lines.
        const auto bookmarkAt = [filtered](const IntMap::Entry& entry) {
            return filtered ? entry.second.value : entry.first.value;
        };
        const auto errorAt = [](const IntMap::Entry& entry) { return entry.second.value; };
        const IntMap& bookmarks = filtered ? m_engine.m_shownBookmarks : m_engine.m_allBookmarks;
        const IntMap& errors = filtered ? m_engine.m_shownErrors : m_engine.m_allErrors;
        const bool walked =
            m_bookmarkMarks.AddSorted(bookmarks.begin(), bookmarks.end(), bookmarkAt, stopped) &&
            m_errorMarks.AddSorted(errors.begin(), errors.end(), errorAt, stopped);
        if (walked) return;
        // A pass asked for midway ends the walk, so both sets are dropped rather than drawn half
        // filled.
        m_bookmarkMarks.Clear();
        m_errorMarks.Clear();
    });
}

void MarkerBars::PaintMarkerBars() {
    QPainter painter(&m_window);
    painter.setBrush(Qt::NoBrush);
    ComputeBarRects();
    painter.setPen(kBlue);
    painter.drawRect(Outline(m_bars.bookmark));
    painter.setPen(kRed);
    painter.drawRect(Outline(m_bars.error));
    // The walk runs only when asked for; every paint draws what the last walk found, since
    // the window keeps no pixels from one paint to the next.
    if (PassPending()) {
        m_bookmarkMarks.Clear();
        m_errorMarks.Clear();
    } else if (m_bRedrawMarkers) {
        WalkMarkerMaps();
    }
    FillMarks(painter, m_bookmarkMarks, m_bars.bookmark, kBlue);
    FillMarks(painter, m_errorMarks, m_bars.error, kRed);
    PaintViewportMarks(painter);
    // Cleared even when a pending pass skipped the walk, so the marks come back only with a new
    // request.
    m_bRedrawMarkers = false;
}

void MarkerBars::PaintViewportMarks(QPainter& painter) {
    painter.setPen(kRed);
    painter.setBrush(Qt::NoBrush);
    const StripSpan span =
        ComputeViewportSpan(m_bars.bookmark, MarkedRows().GetSize(), m_list->GetRowHeight(),
                            m_list->height(), m_list->GetTopIndex());
    if (span.IsEmpty()) return;
    const Rect left = LeftViewportStrip(m_bars);
    const Rect right = RightViewportStrip(m_bars);
    painter.drawRect(Outline({left.left, span.top, left.right, span.bottom}));
    painter.drawRect(Outline({right.left, span.top, right.right, span.bottom}));
}

void MarkerBars::JumpToRow(int t, bool bUpwards) {
    const int c = m_list->GetItemCount();
    m_list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list->SetItemState(t, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // At least 1, so a row height of 0 cannot divide by zero. With rows of 16 in a list 400 high,
    // half a page is 12 rows.
    const int r = std::max(m_list->GetRowHeight(), 1);
    const int half = m_list->height() / (2 * r);
    m_list->EnsureVisible(JumpVisibleRow(t, c, half, bUpwards), false);
    RedrawViewportMarks();
}

bool MarkerBars::JumpToBarHeight(const QPoint& point, bool bDragging) {
    ComputeBarRects();
    if (!IsOnBars(m_bars, point.x(), point.y())) return false;
    const int c = m_list->GetItemCount();
    if (c == 0) return true;
    const int t = RowAtBarHeight(m_bars.bookmark, point.y(), c);
    const int p = m_list->GetNextItem(-1, LVNI_SELECTED);
    // The old selection gives the direction. When it is already the target row, a drag counts as
    // an upward jump and a press as a downward one.
    JumpToRow(t, bDragging ? p >= t : p > t);
    return true;
}

bool MarkerBars::OnLButtonDown(const QPoint& point) {
    return JumpToBarHeight(point, false);
}

bool MarkerBars::OnMouseMove(Qt::MouseButtons buttons, const QPoint& point) {
    if (!(buttons & Qt::LeftButton)) return false;
    return JumpToBarHeight(point, true);
}

void MarkerBars::OnGotoLine(const WStr& text) {
    // Widened before the subtraction, so the lowest int cannot overflow. The text "1" gives row 0,
    // while "0" gives -1 and is ignored.
    const int64_t t = int64_t(WToI(text.ToU16())) - 1;
    if (t < 0 || t >= m_list->GetItemCount()) return;
    JumpToRow(int(t), m_list->GetNextItem(-1, LVNI_SELECTED) > t);
}
