#include "list/CopyText.h"

#include <algorithm>
#include <string_view>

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

// UTF-8 of one-byte units (Latin-1): two bytes for each unit from 0x80.
size_t Utf8Size(std::string_view units) {
    size_t size = units.size();
    for (const char c : units) size += static_cast<unsigned char>(c) >> 7;
    return size;
}

char* WriteUtf8(std::string_view units, char* out) {
    for (const char c : units) {
        const auto unit = static_cast<unsigned char>(c);
        if (unit < 0x80) {
            *out++ = c;
        } else {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

constexpr bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether units[i] starts a surrogate pair.
bool StartsPair(std::u16string_view units, size_t i) {
    return IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]);
}

size_t Utf8Size(std::u16string_view units) {
    size_t size = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            size += 1;
        } else if (unit < 0x800) {
            size += 2;
        } else if (StartsPair(units, i)) {
            size += 4;
            ++i;
        } else {
            size += 3;  // a lone surrogate too, as U+FFFD
        }
    }
    return size;
}

char* WriteUtf8(std::u16string_view units, char* out) {
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp < 0x80) {
            *out++ = static_cast<char>(cp);
            continue;
        }
        if (cp < 0x800) {
            *out++ = static_cast<char>(0xC0 | (cp >> 6));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
            continue;
        }
        if (StartsPair(units, i)) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        } else {
            if (IsHighSurrogate(char16_t(cp)) || IsLowSurrogate(char16_t(cp))) cp = 0xFFFD;
            *out++ = static_cast<char>(0xE0 | (cp >> 12));
        }
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Calls `take` with the units of cell `column`: the record's field as it is stored, or the
// line number's digits, so that no cell is widened or copied on its way into the text.
template <typename Take>
auto WithCellUnits(const LogInfo& row, LineIndex line, int column, Take&& take) {
    if (column == kColumnLine) {
        const LineNumberText number = FormatLineNumber(int64_t(line.value) + 1);
        return take(number.View());
    }
    const WStr& field = row.*kColumnFields[size_t(column)];
    return field.IsNarrow() ? take(field.Narrow()) : take(field.Wide());
}

// Bytes of a field: its text, the spaces that pad it to its width (which counts units), and
// the space after it.
size_t FieldLength(const LogInfo& row, LineIndex line, int column, const CopyLayout& layout) {
    return WithCellUnits(row, line, column, [&](auto units) {
        const size_t width = FieldWidth(column, layout);
        return Utf8Size(units) + (units.size() < width ? width - units.size() : 0) + 1;
    });
}

size_t LineLength(const LogInfo& row, LineIndex line, const CopyLayout& layout) {
    size_t length = 2;  // "\r\n"
    for (int column = kColumnLine; column <= kColumnTag; ++column)
        if (layout.bCopy[size_t(column)]) length += FieldLength(row, line, column, layout);
    if (layout.bCopy[kColumnMessage])
        length +=
            WithCellUnits(row, line, kColumnMessage, [](auto units) { return Utf8Size(units); });
    return length;
}

char* WriteLine(const LogInfo& row, LineIndex line, const CopyLayout& layout, char* out) {
    for (int column = kColumnLine; column <= kColumnTag; ++column) {
        if (!layout.bCopy[size_t(column)]) continue;
        out = WithCellUnits(row, line, column, [&](auto units) {
            char* end = WriteUtf8(units, out);
            const size_t width = FieldWidth(column, layout);
            if (units.size() < width) end = std::fill_n(end, width - units.size(), ' ');
            *end++ = ' ';
            return end;
        });
    }
    if (layout.bCopy[kColumnMessage])
        out = WithCellUnits(row, line, kColumnMessage,
                            [&](auto units) { return WriteUtf8(units, out); });
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// The rows of an array as a build found them when it started.
struct RowsSeen {
    int32_t size = 0;
    uint64_t resets = 0;
};

// Calls `visit` with the record and line index of every row of `ranges` below `seen.size`, in
// order, a batch per hold of the row lock. False when `visit` returns false or the array has
// been emptied since it was seen.
template <typename Visit>
bool VisitRows(const LogStore& store, const LogRows& rows, std::span<const RowRange> ranges,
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

bool BuildCopyText(const LogStore& store, const LogRows& rows, std::span<const RowRange> ranges,
                   const CopyLayout& layout, const CopyBuffer& allocate) {
    RowsSeen seen;
    store.ReadRows([&] { seen = {rows.GetSize(), store.GetResetCount(rows)}; });
    size_t length = 0;
    if (!VisitRows(store, rows, ranges, seen, [&](const LogInfo& row, LineIndex line) {
            length += LineLength(row, line, layout);
            return true;
        }))
        return false;
    char* out = allocate(length);
    if (!out) return false;
    // The rows cannot have changed without a reset, which the walk notices; the check of each
    // line's room only keeps a broken promise from writing past the buffer.
    char* const end = out + length;
    return VisitRows(store, rows, ranges, seen,
                     [&](const LogInfo& row, LineIndex line) {
                         if (LineLength(row, line, layout) > size_t(end - out)) return false;
                         out = WriteLine(row, line, layout, out);
                         return true;
                     }) &&
           out == end;
}
