#include "list/CopyText.h"

#include <algorithm>

#include "log/LogStore.h"

namespace {

// Field widths of the columns Line, Date, Time, Log LV and Pid; the Tag's is the longest tag.
constexpr std::array<size_t, kColumnTag> kFieldWidths = {6, 5, 12, 7, 8};

// Rows read per hold of the store's row lock: enough to make the lock's cost vanish, few
// enough that a paint waiting for the lock waits a fraction of a millisecond.
constexpr int32_t kRowsPerBatch = 2048;

size_t FieldWidth(int column, const CopyLayout& layout) {
    return column == kColumnTag ? size_t(std::max(layout.nMaxTagLength, 0))
                                : kFieldWidths[size_t(column)];
}

size_t LineLength(const LogInfo& row, LineIndex line, const CopyLayout& layout) {
    size_t length = 2;  // "\r\n"
    for (int column = kColumnLine; column <= kColumnTag; ++column)
        if (layout.bCopy[size_t(column)])
            length += std::max(CellText(row, line, column).size(), FieldWidth(column, layout)) + 1;
    if (layout.bCopy[kColumnMessage]) length += row.m_strMessage.size();
    return length;
}

char16_t* WriteLine(const LogInfo& row, LineIndex line, const CopyLayout& layout, char16_t* out) {
    for (int column = kColumnLine; column <= kColumnTag; ++column) {
        if (!layout.bCopy[size_t(column)]) continue;
        const CellString text = CellText(row, line, column);
        text.CopyTo(out);
        out += text.size();
        const size_t width = FieldWidth(column, layout);
        if (text.size() < width) out = std::fill_n(out, width - text.size(), u' ');
        *out++ = u' ';
    }
    if (layout.bCopy[kColumnMessage]) {
        row.m_strMessage.CopyTo(out);
        out += row.m_strMessage.size();
    }
    *out++ = u'\r';
    *out++ = u'\n';
    return out;
}

// The rows of an array as a build found them when it started.
struct RowsSeen {
    int32_t size = 0;
    uint64_t resets = 0;
};

// Calls `visit` with the record and line index of every row of `ranges` below `seen.size`, in
// order, a batch per hold of the row lock. False when `visit` returns false or the array has been
// emptied since it was seen.
template <typename Visit>
bool VisitRows(const CLogStore& store, const LogRows& rows, std::span<const RowRange> ranges,
               const RowsSeen& seen, Visit&& visit) {
    for (const RowRange& range : ranges) {
        const int32_t last = std::min(range.last, seen.size - 1);
        for (int32_t first = std::max(range.first, 0), end = 0; first <= last; first = end + 1) {
            end = first + std::min(last - first, kRowsPerBatch - 1);
            bool ok = true;
            store.ReadRows([&] {
                ok = store.GetResetCount(rows) == seen.resets;
                for (int32_t i = first; ok && i <= end; ++i)
                    ok = visit(rows.At(i), LineIndex(rows.LineIndexAt(i)));
            });
            if (!ok) return false;
        }
    }
    return true;
}

}  // namespace

CopyLayout MakeCopyLayout(std::span<const ColumnState> columns, int32_t nMaxTagLength) {
    CopyLayout layout;
    for (size_t i = 0; i < std::min(columns.size(), layout.bCopy.size()); ++i)
        layout.bCopy[i] = columns[i].bCopy;
    layout.nMaxTagLength = nMaxTagLength;
    return layout;
}

bool BuildCopyText(const CLogStore& store, const LogRows& rows, std::span<const RowRange> ranges,
                   const CopyLayout& layout, const CopyBuffer& allocate) {
    RowsSeen seen;
    store.ReadRows([&] { seen = {rows.GetSize(), store.GetResetCount(rows)}; });
    size_t length = 0;
    if (!VisitRows(store, rows, ranges, seen, [&](const LogInfo& row, LineIndex line) {
            length += LineLength(row, line, layout);
            return true;
        }))
        return false;
    char16_t* out = allocate(length);
    if (!out) return false;
    // The rows cannot have changed without a reset, which the walk notices; the check of each
    // line's room only keeps a broken promise from writing past the buffer.
    char16_t* const end = out + length;
    return VisitRows(store, rows, ranges, seen,
                     [&](const LogInfo& row, LineIndex line) {
                         if (LineLength(row, line, layout) > size_t(end - out)) return false;
                         out = WriteLine(row, line, layout, out);
                         return true;
                     }) &&
           out == end;
}
