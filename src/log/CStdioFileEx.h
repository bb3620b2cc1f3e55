#pragma once
// The log file reader: UTF-16 little-endian files that begin with the mark FF FE, and files of
// bytes in a code page, turned into lines of UTF-16 without their line ends.
#include <cstddef>
#include <string>

#include "platform/CStdioFile.h"
#include "platform/CodePage.h"

class CStdioFileEx : public CStdioFile {
public:
    using CStdioFile::CStdioFile;

    // Opened for reading in text mode, a file with the UTF-16 mark is switched to binary and
    // read as UTF-16 from then on.
    bool Open(const std::string& path, unsigned flags) override;

    // The next line, or the next piece of at most kMaxPieceBytes bytes of a longer byte line,
    // with one line end removed. False when nothing is left for now: a file that grows yields
    // more lines later. `how` tells how the piece ended.
    bool ReadString(std::u16string& line, PieceEnd* how = nullptr);

    // The next line of a UTF-16 file as the file holds it, its line end included; the mark
    // before the first line is skipped. False when not a single unit was there.
    bool ReadUnicodeLine(std::u16string& units, PieceEnd* how = nullptr);

    // Set from the open file's first two bytes.
    bool m_bUnicodeText = false;
    // The code page of files without the mark; -1 stands for the locale's.
    int m_nFileCodePage = -1;

    static constexpr size_t kMaxPieceBytes = kDecodeUnits - 1;

private:
    char m_pieceBytes[kMaxPieceBytes];
};

// True when the first two bytes of the file, or of the text a compressed file holds, are FF FE.
bool HasUtf16Marker(const std::string& path);
