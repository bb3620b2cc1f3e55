#pragma once
// Lines of a file that another program is still writing. adb's writes end wherever its
// buffer ends, often inside a line; a last piece that stops where the data stops is held
// back, still as bytes, until the rest of its line is there. So a line that arrives in
// several writes becomes one record, and a character cut between two writes decodes whole.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "log/CStdioFileEx.h"
#include "log/LogBytes.h"
#include "platform/StrArena.h"

// What became of a followed file since it was opened.
enum class FileChange {
    None,
    Truncated,  // it is shorter than what was read of it
    Replaced,   // its path names another file now
};

class FollowReader {
public:
    // Opens `path` for reading while it is written; files without the UTF-16 mark are
    // decoded with `codePage`.
    bool Open(const std::string& path, int codePage);
    bool IsOpen() const { return m_file.IsOpen(); }
    void Close();

    // The next whole line as the file holds it, line end included, or the next piece of a
    // line longer than the reader's piece; false when no whole one is there yet. With
    // `bDrain` (the writer has ended) a held-back piece is given as it stands. The view
    // holds until the next call.
    bool ReadLine(std::string_view& piece, bool bDrain);
    // The same line parsed into a record.
    bool ReadRecord(LogInfo& record, bool bDrain);
    // The error that ended reading, or 0.
    int GetReadError() const { return m_file.GetReadError(); }
    // Whether the open file was cut short or `path` now names another; None when no file is
    // open or `path` names none.
    FileChange CheckFile(const std::string& path) const;
    // What the line of the last record told besides its fields.
    const LineFacts& Facts() const { return m_facts; }
    // How the open file's lines are decoded.
    LineDecoder& Decoder() { return *m_decoder; }

private:
    bool ReadByteLine(bool bDrain);
    bool ReadUnicodeLine(bool bDrain);

    CStdioFileEx m_file;
    std::optional<LineDecoder> m_decoder;
    StrArena m_arena;
    // The line given last, or the part of the next one read so far.
    char m_heldBytes[CStdioFileEx::kMaxPieceBytes];
    size_t m_nHeldBytes = 0;
    std::u16string m_heldUnits;
    std::u16string m_units;
    bool m_bGiven = false;
    // What the next line may continue.
    WrappedLines m_wrapped;
    LineFacts m_facts;
};
