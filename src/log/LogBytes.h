#pragma once
// Where the bytes of a log line become a record. A load's parse threads and the capture
// file's follower both hand each piece of a line here as its file holds it, so a line reads
// the same whichever of them met it, and a new line format is added in one place.
#include <cstddef>
#include <string>
#include <string_view>

#include "log/LogFields.h"
#include "log/LogParser.h"

class StrArena;

// How the lines of one file are text: little-endian UTF-16 units in a file with the UTF-16
// mark, else bytes in a code page (-1 for the locale's). Holds the room a line is decoded in,
// so each thread that parses needs one of its own.
class LineDecoder {
public:
    LineDecoder(int codePage, bool bUnicodeText);

    // The text of one piece of a line, without its line end; valid until the next call.
    std::u16string_view Decode(std::string_view bytes);
    // Whether a piece of plain ASCII bytes is its own text, so that it needs no decoding.
    bool KeepsAsciiBytes() const { return m_bAsciiAsIs; }

    // Room for a line without its colour escapes.
    std::string m_plainBytes;
    std::u16string m_plainUnits;

private:
    int m_nCodePage;
    bool m_bUnicodeText;
    bool m_bAsciiAsIs;
    std::u16string m_units;
};

// The record of one piece of a line: at most CStdioFileEx::kMaxPieceBytes bytes of a byte
// line, or one whole line of a UTF-16 file, with its line end or without.
// With `facts`, what else the line tells.
LogInfo ParseLogBytes(std::string_view bytes, LineDecoder& decoder, StrArena& arena,
                      LineFacts* facts = nullptr);

// A line the IDE wrapped: only spaces, then text. Right after one of the IDE's lines, or
// after another such line, it continues that record.
bool IsWrappedLine(const LogInfo& record);
// Whether a line may continue a record before it, which only the lines before can tell: it
// has no level of its own and is neither logcat's divider nor a record's first line.
bool MayContinue(const LogInfo& record, const LineFacts& facts);

// Which record the next lines continue, kept over a file's lines in their order: after one of
// the IDE's lines, the lines it wrapped; after a long entry's header, its message lines, whose
// blank lines stay rows without fields and do not end it.
class WrappedLines {
public:
    // Gives `record` the date, time, PID, level and tag of the record it continues, when it
    // is such a line; a wrapped line loses its leading spaces too, so that a stack trace
    // stays under its error whatever is filtered. A long entry's header fields move out of
    // `facts`.
    void Take(LogInfo& record, LineFacts& facts);
    // The same for a line MayContinue holds true of.
    void TakeFollowing(LogInfo& record);
    bool Continues() const { return m_nMode != Mode::None; }

private:
    enum class Mode { None, Wrapped, Long };
    Mode m_nMode = Mode::None;
    // The fields the continued lines take.
    LogInfo m_head;
};

// The bytes that hold UTF-16 units, as a UTF-16 file holds them.
inline std::string_view BytesOfUnits(std::u16string_view units) {
    return {reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t)};
}
