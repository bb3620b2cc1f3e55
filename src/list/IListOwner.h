#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "log/LogIndex.h"
#include "platform/WStr.h"

class LogStore;
class LogRows;
class TermMatcher;

// What the list needs of the window that owns it: the store its rows are read from, the
// word Find terms whose occurrences the Message column shows highlighted, the process names
// its Pid cells tell, and the bookmark changes, which the window makes in the store and
// shows on its marker bars; and a copy that could not be made.
class IListOwner {
public:
    virtual const LogStore& GetLogStore() const = 0;
    // The Find box as it is compiled now, toggles included.
    virtual std::shared_ptr<const TermMatcher> GetWordFindMatcher() const = 0;
    // The name of process `pid` as known at the record of `line`; empty when none is.
    virtual std::u16string GetProcessNameAt(LineIndex line, int32_t pid) const = 0;
    // Flips the bookmarks of the rows of `rows` in `ranges`.
    virtual void ToggleBookmarks(const LogRows& rows, std::span<const RowRange> ranges) = 0;
    virtual void SetBookmarkMemo(LineIndex line, const WStr& memo) = 0;
    virtual void RedrawMarkerBars() = 0;
    // After the list moved its view on its own (a bookmark jump).
    virtual void RedrawViewportMarks() = 0;
    // After a copy of the selected rows: whether its text found no memory, which leaves the
    // clipboard as it was.
    virtual void CopyEnded(bool bOutOfMemory) = 0;
    // Whether row `nItem` is a match of the search bar, which the row's background shows.
    virtual bool IsSearchMatch(int /*nItem*/) const { return false; }

protected:
    ~IListOwner() = default;
};
