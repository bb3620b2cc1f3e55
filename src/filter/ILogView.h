#pragma once
// What the loader, the refilter worker and the capture follower need of the window. The
// dialog implements it; the command-line tool and the tests have their own.
//
// Every operation may be called from any thread and must not wait for the user-interface
// thread: the dialog posts each request to it, in call order. The getters read mirrors that
// the user-interface thread keeps current; a worker that has just posted a change must not
// expect a mirror to show it yet.
#include <cstdint>

#include "platform/WStr.h"

class LogRows;

// Flags of SetItemCountEx.
inline constexpr int LVSICF_NOINVALIDATEALL = 1;
inline constexpr int LVSICF_NOSCROLL = 2;

class ILogView {
public:
    virtual ~ILogView() = default;

    // Deletes every row of the list and sets its row count to 0. The store is being emptied:
    // the list forgets where the user stood.
    virtual void DeleteAllItems() = 0;
    // The same for a refilter pass, which is about to rebuild the rows from the same store:
    // the list keeps where the user stood, in lines, for RestorePlace.
    virtual void DeleteAllItemsKeepingPlace() = 0;
    // The pass has published its last row count and does not jump to the newest row: the
    // list finds the place it kept (the focused line, the selected lines, the top line)
    // among the new rows. A user's own move since the rows were deleted takes precedence.
    virtual void RestorePlace() = 0;
    virtual void SetItemCountEx(int32_t count, int flags) = 0;
    // Which array the list shows (m_pDisplayedLogs).
    virtual void SetDisplayedLogs(const LogRows* rows) = 0;
    // Clears the selection, then selects, focuses and scrolls to the last row, if any; a
    // view the user scrolled away from the end keeps its place instead (RestorePlace).
    virtual void SelectLastRow() = 0;
    // The capture follower's update after rows were appended: sets the row count as
    // SetItemCountEx(count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL) does. When that changes
    // the count, and just before it no row was selected or the first selected row was the
    // last one or still the follower's own, and the user had not scrolled the last row out of
    // view, the new last row becomes the only selected row (not focused) and is scrolled
    // fully into view; a changed count also redraws the marker bars. Deciding where the
    // selection lives keeps the follow right however far the window lags behind.
    virtual void SetItemCountFollow(int32_t count) = 0;
    virtual void SetStatusText(const WStr& text) = 0;
    virtual void SetCaption(const WStr& text) = 0;
    virtual void SetWaitCursor(bool show) = 0;
    // Posts WM_REDRAW_MARKERS to the dialog.
    virtual void PostRedrawMarkers() = 0;
    // A refilter pass has ended and made its last request; called once per pass.
    virtual void PassFinished() = 0;

    // The height of one row and of the list window, in pixels, as last laid out.
    virtual int GetRowHeight() const = 0;
    virtual int GetListHeight() const = 0;
};
