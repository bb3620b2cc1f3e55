#pragma once
// Which field of a record each column of the list shows. Everything that walks the columns
// or the text fields of a record (painting, cell texts, copying, the command-line writer,
// the store's release of records) reads this one table.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "log/LineNumber.h"
#include "log/LogIndex.h"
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

// The field each column shows, by column index. The Line column has none: its text is the
// record's line number, which only the record's place in m_allLogs gives.
inline constexpr std::array<WStr LogInfo::*, kColumnCount> kColumnFields = {
    nullptr,
    &LogInfo::m_strDate,
    &LogInfo::m_strTime,
    &LogInfo::m_strLevel,
    &LogInfo::m_strPid,
    &LogInfo::m_strTag,
    &LogInfo::m_strMemo,
    &LogInfo::m_strMessage,
};

// The text of one cell: a field of the record, or the Line column's number, formatted in
// place, so that painting and copying millions of cells allocate nothing for it. It refers
// to the record it was made from, which must outlive it.
class CellString {
public:
    CellString(const LogInfo& row, LineIndex line, int column) {
        if (column == kColumnLine) {
            const LineNumberText number = FormatLineNumber(int64_t(line.value) + 1);
            std::copy_n(number.digits, number.length, m_digits);
            m_nDigits = number.length;
        } else if (column > kColumnLine && column < kColumnCount) {
            m_pField = &(row.*kColumnFields[static_cast<size_t>(column)]);
        }
    }
    CellString(const CellString&) = delete;
    CellString& operator=(const CellString&) = delete;

    size_t size() const noexcept { return m_pField ? m_pField->size() : m_nDigits; }
    // The text as UTF-16; a one-byte field and the line number are written to `buffer`, so
    // that the view may outlive this object, as a temporary's often does.
    std::u16string_view View(std::u16string& buffer) const {
        if (m_pField) return m_pField->View(buffer);
        buffer.assign(m_digits, m_nDigits);
        return buffer;
    }
    // Writes the size() units of the text to `out`.
    void CopyTo(char16_t* out) const noexcept {
        if (m_pField)
            m_pField->CopyTo(out);
        else
            std::copy_n(m_digits, m_nDigits, out);
    }
    WStr ToWStr() const {
        return m_pField ? *m_pField : WStr(std::u16string_view(m_digits, m_nDigits));
    }
    std::string ToUtf8() const {
        return m_pField ? m_pField->ToUtf8() : std::string(m_digits, m_digits + m_nDigits);
    }

private:
    // Null for the Line column and for a column outside the table, whose text is empty.
    const WStr* m_pField = nullptr;
    char16_t m_digits[sizeof(LineNumberText::digits)];
    size_t m_nDigits = 0;
};

// The text of cell `column` of `row`, the record at `line` of m_allLogs; empty for a column
// outside the table.
inline CellString CellText(const LogInfo& row, LineIndex line, int column) {
    return CellString(row, line, column);
}
