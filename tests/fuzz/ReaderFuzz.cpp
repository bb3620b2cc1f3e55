// Fuzzes the log file reader, the decoders and the line parser with arbitrary file contents.
//
// Input: byte 0 picks the reader's buffer size and the line limit of the raw line reader,
// byte 1 where the file stops growing for a first pass; the rest is the file. The file lives
// in memory (memfd) and is opened through its /proc path like any other.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "filter/TextSearch.h"
#include "log/CStdioFileEx.h"
#include "log/LogParser.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"
#include "platform/Utf8.h"
#include "platform/WStr.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

class MemFile {
public:
    MemFile() : m_fd(memfd_create("reader-fuzz", MFD_CLOEXEC)) { Require(m_fd >= 0); }
    ~MemFile() { close(m_fd); }

    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }
    void Reset() { Require(ftruncate(m_fd, 0) == 0); }
    void Append(std::string_view bytes) {
        const off_t end = lseek(m_fd, 0, SEEK_END);
        Require(pwrite(m_fd, bytes.data(), bytes.size(), end) ==
                static_cast<ssize_t>(bytes.size()));
    }

private:
    int m_fd;
};

// The folded text stream cut into pieces: at most `maxBytes` bytes, ending after an LF.
void ReferencePieces(std::string_view bytes, size_t maxBytes, std::vector<std::string>& pieces) {
    std::string folded;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        folded += bytes[i];
    }
    std::string piece;
    for (const char c : folded) {
        piece += c;
        if (c == '\n' || piece.size() == maxBytes) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
}

// Little-endian units cut after each U+000A; an odd last byte is left in `pending`.
void ReferenceUnits(std::string& pending, std::vector<std::u16string>& lines) {
    std::u16string line;
    size_t i = 0;
    for (; i + 1 < pending.size(); i += 2) {
        line += static_cast<char16_t>(static_cast<unsigned char>(pending[i]) |
                                      static_cast<unsigned char>(pending[i + 1]) << 8);
        if (line.back() == u'\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    pending.erase(0, i);
}

void CheckLineBytes(MemFile& file, size_t bufferBytes, size_t maxBytes, std::string_view first,
                    std::string_view rest) {
    file.Reset();
    file.Append(first);
    CStdioFile reader(bufferBytes);
    Require(reader.Open(file.Path(), CStdioFile::modeRead | CStdioFile::typeText));
    std::vector<std::string> expected, got;
    ReferencePieces(first, maxBytes, expected);
    ReferencePieces(rest, maxBytes, expected);
    std::string buffer(maxBytes, '\0');
    const auto drain = [&] {
        while (size_t n = reader.ReadLineBytes(buffer.data(), maxBytes)) {
            got.emplace_back(buffer, 0, n);
        }
    };
    drain();
    file.Append(rest);
    drain();
    Require(got == expected);
}

void CheckUtf16Lines(MemFile& file, size_t bufferBytes, std::string_view first,
                     std::string_view rest) {
    file.Reset();
    file.Append(first);
    CStdioFile reader(bufferBytes);
    Require(reader.Open(file.Path(), CStdioFile::modeRead | CStdioFile::typeBinary));
    std::vector<std::u16string> expected, got;
    std::string pending(first);
    ReferenceUnits(pending, expected);
    pending += rest;
    ReferenceUnits(pending, expected);
    std::u16string line;
    const auto drain = [&] {
        while (reader.ReadUtf16Line(line)) got.push_back(line);
    };
    drain();
    file.Append(rest);
    drain();
    Require(got == expected);
}

// Reads the file as the loader does while it grows, and parses every line.
void ReadAndParse(MemFile& file, size_t bufferBytes, int codePage, std::string_view first,
                  std::string_view rest) {
    static StrArena arena;
    file.Reset();
    file.Append(first);
    CStdioFileEx reader(bufferBytes);
    Require(reader.Open(file.Path(), CStdioFile::modeRead | CStdioFile::typeText));
    reader.m_nFileCodePage = codePage;
    std::u16string line;
    const auto drain = [&] {
        while (reader.ReadString(line)) {
            Require(reader.m_bUnicodeText || line.size() < kDecodeUnits);
            const LogInfo shared = ParseLogLine(WStr(line));
            const LogInfo copied = ParseLogLine(line, arena);
            Require(shared.m_strMessage == copied.m_strMessage);
            // A plain ASCII line parses the same from its bytes, as the loader takes it.
            std::string bytes(line.size(), '\0');
            NarrowUnits(line, bytes.data());
            if (FitsNarrow(line) && IsPlainAsciiText(bytes)) {
                const LogInfo fromBytes = ParseLogLine(std::string_view(bytes), arena);
                Require(fromBytes.m_strTag == copied.m_strTag &&
                        fromBytes.m_strPid == copied.m_strPid &&
                        fromBytes.m_strMessage == copied.m_strMessage);
            }
        }
        Require(!reader.ReadString(line));
    };
    drain();
    file.Append(rest);
    drain();
}

void CheckDecoders(std::string_view bytes) {
    std::vector<char16_t> units(bytes.size() + 1);
    const size_t count = DecodeUtf8(bytes.data(), bytes.size(), units.data());
    Require(count <= bytes.size());
    const std::u16string_view decoded(units.data(), count);
    // Only valid UTF-8 decodes without a replacement, and valid text survives the round trip.
    if (decoded.find(u'\uFFFD') == std::u16string_view::npos) Require(EncodeUtf8(decoded) == bytes);

    std::vector<char16_t> output(kDecodeUnits);
    // No more code pages than a thread keeps converters for, or each run reopens them.
    for (const int codePage : {65001, 949, 1258, 50220, 12345}) {
        const size_t n = DecodeToUnicode(codePage, bytes.data(), bytes.size(), output.data());
        Require(n < kDecodeUnits && output[n] == 0);
    }
}

// The decoded text as a string of either storage against std::u16string, and the word
// search on it against std::u16string::find.
void CheckStrings(std::u16string_view model, size_t cut) {
    const WStr text(model);
    Require(text.size() == model.size() && text.ToU16() == model && text == model);
    Require(text.ToUtf8() == EncodeUtf8(model));
    const size_t pos = model.empty() ? 0 : cut % model.size();
    const std::u16string_view part = model.substr(pos, cut % 17);
    const WStr mid = text.Mid(pos, cut % 17);
    Require(mid == part && mid == WStr(part) && mid.ToU16() == part);
    const SearchTerm term(part.empty() ? std::u16string_view(u"x") : part);
    Require(ContainsText(text, term) == (model.find(term.wide) != std::u16string_view::npos));
    Require(EqualsText(mid, term) == (mid == term.wide));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static MemFile file;
    const size_t bufferSizes[] = {4096, 1, 2, 3, 7, 64};
    const size_t bufferBytes = bufferSizes[data[0] % std::size(bufferSizes)];
    const size_t maxBytes = data[0] / std::size(bufferSizes) % 8 == 0 ? 4095 : 1 + data[0] % 9;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t split = text.empty() ? 0 : data[1] % (text.size() + 1);
    const std::string_view first = text.substr(0, split), rest = text.substr(split);

    CheckDecoders(text);
    std::vector<char16_t> units(text.size() + 1);
    CheckStrings(
        std::u16string_view(units.data(), DecodeUtf8(text.data(), text.size(), units.data())),
        data[1]);
    CheckLineBytes(file, bufferBytes, maxBytes, first, rest);
    CheckUtf16Lines(file, bufferBytes, first, rest);
    for (const int codePage : {65001, 949}) ReadAndParse(file, bufferBytes, codePage, first, rest);
    return 0;
}
