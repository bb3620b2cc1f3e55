#pragma once
// A buffered file for reading text as the Windows C run-time's streams read it: lines of
// bytes with CR LF folded into LF (text mode), or lines of UTF-16 units as they stand.
// A compressed file or a zip is read as the text it holds (see ArchiveReader).
//
// The end of the data is never final: once the buffer is used up, every read asks the file
// again, so a file that another program is still writing yields what was appended since.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

class ArchiveReader;

// How a piece of a line ended.
enum class PieceEnd {
    LineEnd,    // at its line end, which the piece holds
    SizeLimit,  // at the most bytes the caller allowed; the line goes on
    EndOfData,  // where the data ends for now; a writer may still add the rest
};

class CStdioFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,  // the only mode: files are read, never written, and never locked
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    static constexpr size_t kDefaultBufferBytes = size_t(1) << 20;

    // `bufferBytes` (at least 2) is the size of a single read(2).
    explicit CStdioFile(size_t bufferBytes = kDefaultBufferBytes);
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    virtual ~CStdioFile();

    // Opens a regular file (never a folder, pipe or device, which are refused without being
    // opened); `path` is in the file system's bytes. Text mode unless `flags` hold
    // typeBinary. An open file is closed first.
    virtual bool Open(const std::string& path, unsigned flags);
    void Close() noexcept;
    bool IsOpen() const noexcept { return m_fd >= 0; }

    // The zip member being read; empty for any other file.
    const std::string& GetMemberName() const noexcept;

    // Bytes from the start of the file (of its text, for a compressed one) up to the first one not
    // yet handed out.
    uint64_t GetPosition() const noexcept { return m_nFileOffset - (m_nEnd - m_nPos); }
    // How far into the file itself reading has come: for a compressed file, the packed bytes
    // unpacked so far, so that a share of the file's size tells how much is left.
    uint64_t GetSourcePosition() const noexcept;

    // Raw bytes, no folding; fewer than `count` only at the end of the data.
    size_t Read(void* buffer, size_t count);

    // Bytes up to and including the first LF, at most `maxBytes` of them; in text mode each
    // CR LF pair arrives as one LF, and a CR that is the last byte allowed still folds with
    // an LF behind it. Returns 0 only when no byte is left. `how` tells where it stopped.
    size_t ReadLineBytes(char* buffer, size_t maxBytes, PieceEnd* how = nullptr);

    // Replaces `line` with little-endian units up to and including the first U+000A, or up to
    // the end of the data; no length limit, no folding. A lone last byte waits in the buffer
    // until its partner is written. False when not a single unit was there.
    bool ReadUtf16Line(std::u16string& line, PieceEnd* how = nullptr);

    // The status of the open file itself, which may no longer be the one its path names;
    // false when none is open.
    bool StatOpenFile(struct stat& status) const noexcept;

    // The error of the read that failed, or 0. A failed read ends the data like its end.
    int GetReadError() const noexcept { return m_nReadError; }

protected:
    // One read(2) of the file; tests put faults here.
    virtual ssize_t ReadFromFile(int fd, void* buffer, size_t count);

private:
    // Keeps the bytes not handed out yet, moved to the front, and reads more behind them.
    // False when the file gave nothing (end of data or error).
    bool Fill();
    size_t Available() const noexcept { return m_nEnd - m_nPos; }

    int m_fd = -1;
    std::unique_ptr<ArchiveReader> m_pArchive;  // null for a plain file
    bool m_bTextMode = true;
    size_t m_nBufferBytes;
    std::unique_ptr<char[]> m_pBuffer;
    size_t m_nPos = 0;
    size_t m_nEnd = 0;
    uint64_t m_nFileOffset = 0;  // of the byte after the buffer's last one
    int m_nReadError = 0;
};

// True when `path` names a regular file (after links). Asked before opening, since opening
// a named pipe and closing it again ends the writer on the other side.
bool IsRegularFile(const std::string& path);
