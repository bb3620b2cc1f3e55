#pragma once
// Lines of a file that another program is still writing. adb's writes end wherever its
// buffer ends, often inside a line; a last piece that stops where the data stops is held
// back, still as bytes, until the rest of its line is there. So a line that arrives in
// several writes becomes one record, and a character cut between two writes decodes whole.
#include <cstddef>
#include <string>

#include "log/CStdioFileEx.h"

class CFollowReader {
public:
    // Opens `path` for reading while it is written; files without the UTF-16 mark are
    // decoded with `codePage`.
    bool Open(const std::string& path, int codePage);
    bool IsOpen() const { return m_file.IsOpen(); }
    void Close();

    // The next whole line without its line end, or the next piece of a line longer than
    // the reader's piece; false when no whole one is there yet. With `bDrain` (the writer
    // has ended) a held-back piece is given as it stands.
    bool ReadLine(std::u16string& line, bool bDrain);

private:
    bool ReadByteLine(std::u16string& line, bool bDrain);
    bool ReadUnicodeLine(std::u16string& line, bool bDrain);

    CStdioFileEx m_file;
    char m_heldBytes[CStdioFileEx::kMaxPieceBytes];
    size_t m_nHeldBytes = 0;
    std::u16string m_heldUnits;
    char16_t m_units[kDecodeUnits];
};
