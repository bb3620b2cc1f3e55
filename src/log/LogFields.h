#pragma once
// Which field of a record each column of the list shows. Everything that walks the columns
// or the text fields of a record (painting, cell texts, copying, the command-line writer,
// the store's release of records) reads this one table.
#include <array>
#include <cstddef>
#include <string_view>

#include "log/LogInfo.h"

// The log list's columns by index; the index stays, the display order can change.
enum LogColumn : int {
    kColumnLine,
    kColumnDate,
    kColumnTime,
    kColumnLevel,
    kColumnPid,
    kColumnTag,
    kColumnBookmark,
    kColumnMessage,
};
inline constexpr int kColumnCount = kColumnMessage + 1;

// The field each column shows, by column index.
inline constexpr std::array<WStr LogInfo::*, kColumnCount> kColumnFields = {
    &LogInfo::m_strLine, &LogInfo::m_strDate, &LogInfo::m_strTime, &LogInfo::m_strLevel,
    &LogInfo::m_strPid,  &LogInfo::m_strTag,  &LogInfo::m_strMemo, &LogInfo::m_strMessage,
};

// The text of cell `column` of a record; empty for a column outside the table.
inline const WStr& CellText(const LogInfo& row, int column) {
    static const WStr kNone;
    if (column < 0 || column >= kColumnCount) return kNone;
    return row.*kColumnFields[static_cast<size_t>(column)];
}
