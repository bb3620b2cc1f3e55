// Fuzzes the log file reader, the decoders and the line parser with arbitrary file contents.
//
// Input: byte 0 picks the reader's buffer size and the line limit of the raw line reader,
// byte 1 where the file stops growing for a first pass; the rest is the file. The file lives
// in memory (memfd) and is opened through its /proc path like any other. A file that begins
// as an archive does is read whole, as the text that the archive reader gives when asked in
// large reads, which a gzip file's inflating by zlib checks in turn.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/TextSearch.h"
#include "log/CStdioFileEx.h"
#include "log/LogParser.h"
#include "platform/ArchiveReader.h"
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

    int Fd() const { return m_fd; }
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

// The file's bytes as they are written, first the part that a first pass reads, and the text
// the readers are to give of them, with whether reading it ends in an error.
struct Input {
    std::string_view fileFirst, fileRest;
    std::string_view textFirst, textRest;
    bool readError = false;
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

void CheckLineBytes(MemFile& file, size_t bufferBytes, size_t maxBytes, const Input& in) {
    file.Reset();
    file.Append(in.fileFirst);
    CStdioFile reader(bufferBytes);
    Require(reader.Open(file.Path(), CStdioFile::modeRead | CStdioFile::typeText));
    std::vector<std::string> expected, got;
    ReferencePieces(in.textFirst, maxBytes, expected);
    ReferencePieces(in.textRest, maxBytes, expected);
    std::string buffer(maxBytes, '\0');
    const auto drain = [&] {
        while (size_t n = reader.ReadLineBytes(buffer.data(), maxBytes)) {
            got.emplace_back(buffer, 0, n);
        }
    };
    drain();
    file.Append(in.fileRest);
    drain();
    Require(got == expected);
    Require((reader.GetReadError() != 0) == in.readError);
}

void CheckUtf16Lines(MemFile& file, size_t bufferBytes, const Input& in) {
    file.Reset();
    file.Append(in.fileFirst);
    CStdioFile reader(bufferBytes);
    Require(reader.Open(file.Path(), CStdioFile::modeRead | CStdioFile::typeBinary));
    std::vector<std::u16string> expected, got;
    std::string pending(in.textFirst);
    ReferenceUnits(pending, expected);
    pending += in.textRest;
    ReferenceUnits(pending, expected);
    std::u16string line;
    const auto drain = [&] {
        while (reader.ReadUtf16Line(line)) got.push_back(line);
    };
    drain();
    file.Append(in.fileRest);
    drain();
    Require(got == expected);
    Require((reader.GetReadError() != 0) == in.readError);
}

// Reads the file as the loader does while it grows, and parses every line.
void ReadAndParse(MemFile& file, size_t bufferBytes, int codePage, const Input& in) {
    static StrArena arena;
    file.Reset();
    file.Append(in.fileFirst);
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
    file.Append(in.fileRest);
    drain();
}

// Beyond this a text is taken as a bomb and not read further, to keep runs fast.
constexpr uint64_t kMaxText = uint64_t(1) << 20;

struct ArchiveText {
    std::string text;
    int error = 0;  // the errno the reading ended with
};

// The text of the archive in `file`, asked for in reads of one size, or of sizes that `pattern`
// picks in turn.
ArchiveText ReadArchive(const MemFile& file, std::optional<size_t> pattern) {
    ArchiveReader reader;
    Require(reader.Open(file.Fd(), ArchiveKindOfFile(file.Fd())));
    reader.SetTextLimit(kMaxText);
    ArchiveText out;
    std::vector<char> buffer(1 << 16);
    for (size_t turn = 0;; ++turn) {
        const size_t sizes[] = {1, 3, 64, 4095, 1 << 16};
        const size_t size =
            pattern ? sizes[(*pattern + turn * (*pattern | 1)) % std::size(sizes)] : buffer.size();
        const ssize_t got = reader.Read(buffer.data(), size);
        Require(got <= static_cast<ssize_t>(size));
        if (got < 0) out.error = errno;
        if (got <= 0) return out;
        out.text.append(buffer.data(), static_cast<size_t>(got));
    }
}

// The text of gzip members that fill the whole file and inflate without fault; nothing
// otherwise, or when it grows past the limit.
std::optional<std::string> InflateGzip(std::string_view bytes) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string text;
    char block[1 << 14];
    int status = Z_OK;
    while (status == Z_OK && text.size() <= kMaxText) {
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        status = inflate(&z, Z_NO_FLUSH);
        text.append(block, sizeof block - z.avail_out);
        // Members joined end to end are one file.
        if (status == Z_STREAM_END && z.avail_in > 0) status = inflateReset(&z);
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END || text.size() > kMaxText) return std::nullopt;
    return text;
}

// The text of an archive, the same however it is asked for; for a gzip file, what zlib makes
// of it. Nothing for a bomb. `file` holds `bytes`.
std::optional<ArchiveText> CheckArchive(const MemFile& file, std::string_view bytes,
                                        size_t pattern) {
    ArchiveText whole = ReadArchive(file, std::nullopt);
    const ArchiveText pieces = ReadArchive(file, pattern);
    Require(pieces.text == whole.text && pieces.error == whole.error);
    if (ArchiveKindOfFile(file.Fd()) == ArchiveKind::Gzip) {
        // A gzip file of an archive gives that archive's text.
        const auto inflated = InflateGzip(bytes);
        if (inflated && ArchiveKindOfHead(reinterpret_cast<const unsigned char*>(inflated->data()),
                                          inflated->size()) == ArchiveKind::None)
            Require(whole.error == 0 && whole.text == *inflated);
    }
    if (whole.error == EFBIG) return std::nullopt;
    return whole;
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
    Input in{text.substr(0, split), text.substr(split), text.substr(0, split), text.substr(split)};

    CheckDecoders(text);
    std::vector<char16_t> units(text.size() + 1);
    CheckStrings(
        std::u16string_view(units.data(), DecodeUtf8(text.data(), text.size(), units.data())),
        data[1]);
    // An archive that grows is another archive: it is read whole, as its text.
    file.Reset();
    file.Append(text);
    std::optional<ArchiveText> archive;  // the text that `in` sees, when it is one
    if (ArchiveKindOfFile(file.Fd()) != ArchiveKind::None) {
        archive = CheckArchive(file, text, size_t(data[0]) << 8 | data[1]);
        if (!archive) return 0;
        in = {text, {}, archive->text, {}, archive->error != 0};
    }
    CheckLineBytes(file, bufferBytes, maxBytes, in);
    CheckUtf16Lines(file, bufferBytes, in);
    for (const int codePage : {65001, 949}) ReadAndParse(file, bufferBytes, codePage, in);
    return 0;
}
