#pragma once
// The text a copy of selected rows puts on the clipboard, built without a window, as UTF-8:
// the form other programs take it in, so that a paste needs no second copy of it.
//
// One line per row, in row order, each ending with "\r\n". A line holds the copied columns in
// index order, whatever order the list shows them in: Line, Date, Time, Log LV, Pid and Tag
// each padded with spaces to their field width (counted in UTF-16 units, as the list counts
// a text's length) and followed by one space, then the Message as it is. The memo is never
// copied. Texts longer than their field are not cut. A lone surrogate becomes U+FFFD.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "list/ColumnOrder.h"
#include "log/LogFields.h"
#include "log/LogIndex.h"

class LogStore;
class LogRows;

// Which columns a copy takes, and how wide the Tag field is.
struct CopyLayout {
    std::array<bool, kColumnCount> bCopy{};
    int32_t nMaxTagLength = 0;
};

// The layout of the columns' copy flags; columns beyond the table are not copied.
CopyLayout MakeCopyLayout(std::span<const ColumnState> columns, int32_t nMaxTagLength);

// Gives room for exactly `length` bytes, or null when there is no memory for them.
using CopyBuffer = std::function<char*(size_t length)>;

// Builds the text of the rows of `rows` in `ranges` (sorted and disjoint, as a selection keeps
// them). The text is measured first and then written into the one buffer `allocate` gives for
// it, so it exists once, in the form its taker wants, and a copy of millions of rows needs no
// memory beyond its own. Rows are read a batch at a time while the store holds its writers
// off; rows beyond the array's end when the build starts are left out.
//
// Returns false, leaving nothing usable in the buffer, when there is no buffer or when the
// array is emptied while the text is built: the rows the selection meant are gone then.
bool BuildCopyText(const LogStore& store, const LogRows& rows, std::span<const RowRange> ranges,
                   const CopyLayout& layout, const CopyBuffer& allocate);
