/*
 * Brings a log line into view in the main list. ShowLogLine looks for the line's row among the
 * displayed rows, moves the selection and the focus there and scrolls; when the line has no row it
 * returns before it touches the list. ClearFiltersAndShow resets the filter controls and the
 * criteria together, asks for one pass and returns at once. A timer then waits for that pass to
 * end and calls ShowLogLine.
 */
#include "app/CrashJump.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "app/BarGeometry.h"
#include "app/NimbrelDlg.h"
#include "list/NimbrelList.h"

namespace {

// The row of `line` among the rows the list shows, or -1. The shown rows are in line order.
int32_t RowOfLine(const LogEngine& engine, LineIndex line) {
    const LogRows& rows = engine.DisplayedRows();
    int32_t row = -1;
    engine.ReadRows([&] {
        int32_t low = 0;
        int32_t high = rows.GetSize();
        while (low < high) {
            const int32_t middle = low + (high - low) / 2;
            if (rows.LineIndexAt(middle) < line.value)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < rows.GetSize() && rows.LineIndexAt(low) == line.value) row = low;
    });
    return row;
}

}  // namespace

bool ShowLogLine(CNimbrelDlg& dlg, LineIndex line) {
    // Rows about to be replaced cannot tell where the line will be.
    if (dlg.m_engine.IsPassPending()) return false;
    NimbrelList& list = *dlg.m_list;
    const int32_t row = RowOfLine(dlg.m_engine, line);
    if (row < 0 || row >= list.GetItemCount()) return false;
    // This has to be read before the selection is cleared below. With nothing selected the call
    // gives -1, and the jump counts as downwards.
    const bool upwards = list.GetNextItem(-1, LVNI_SELECTED) > row;
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const int half = list.height() / (2 * std::max(list.GetRowHeight(), 1));
    list.EnsureVisible(JumpVisibleRow(row, list.GetItemCount(), half, upwards), false);
    dlg.RedrawViewportMarks();
    dlg.raise();
    dlg.activateWindow();
    list.setFocus(Qt::OtherFocusReason);
    return true;
}

void ClearFiltersAndShow(CNimbrelDlg& dlg, LineIndex line) {
    // The controls change without their handlers, which would ask for a pass each.
    for (QCheckBox* box :
         {dlg.m_chkVerbose, dlg.m_chkDebug, dlg.m_chkInfo, dlg.m_chkWarn, dlg.m_chkError}) {
        const QSignalBlocker blocker(box);
        box->setChecked(true);
    }
    {
        const QSignalBlocker blocker(dlg.m_chkBookmarkOnly);
        dlg.m_chkBookmarkOnly->setChecked(false);
    }
    for (QLineEdit* edit : {dlg.m_editWordFind, dlg.m_editWordRemove, dlg.m_editTagShow,
                            dlg.m_editTagRemove, dlg.m_editProcess}) {
        const QSignalBlocker blocker(edit);
        edit->clear();
    }
    // The blocked handlers have not passed the new values on, so the criteria are set here to
    // match the controls.
    FilterCriteria& criteria = dlg.m_engine.m_criteria;
    criteria.m_nLevelMask = kAllLevels;
    criteria.SetBookmarkOnly(false);
    criteria.SetWordFind({});
    criteria.SetWordRemove({});
    criteria.SetTagShow({});
    criteria.SetTagRemove({});
    criteria.SetProcess({});
    // Taken before the request, so that a pass ending soon after it is still counted.
    const int passesBefore = dlg.m_logView.GetPassesFinished();
    dlg.RequestRefilter();
    // The line is there once the pass has shown every row.
    auto* wait = new QTimer(&dlg);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    QObject::connect(wait, &QTimer::timeout, wait, [&dlg, wait, passesBefore, line, deadline] {
        const bool ended =
            dlg.m_engine.HasPassEndedSince(passesBefore, dlg.m_logView.GetPassesFinished());
        if (!ended && std::chrono::steady_clock::now() < deadline) return;
        if (ended) ShowLogLine(dlg, line);
        // deleteLater acts only once control is back in the event loop, so `wait` is still valid
        // for stop().
        wait->deleteLater();
        wait->stop();
    });
    wait->start(20);
}
