#include "cli/FilterStream.h"

#include <emmintrin.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/RecordWriter.h"
#include "log/CStdioFileEx.h"
#include "log/LogBytes.h"
#include "log/OrderedBatchPool.h"
#include "platform/ArchiveReader.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"
#include "platform/Utf8.h"

namespace {

constexpr size_t kPiece = CStdioFileEx::kMaxPieceBytes;
// Whole lines read in one go and scanned by one thread.
constexpr size_t kBatchBytes = size_t(2) << 20;
// The batches in flight at most, whatever the number of threads, so that memory stays a few
// tens of MB on any machine: each holds its bytes and the text of the records that pass, and
// more batches only make the threads wait longer for the one printing them.
constexpr size_t kMaxBatches = 8;
// What a scan keeps of a batch at most, give or take a record: very short lines that pass
// make far more text than their bytes. A scan past it stops at the next line, and the rest of
// the batch is scanned when the batch is printed.
constexpr size_t kMaxScanResultBytes = size_t(4) << 20;

// The bytes that any text holding a Find term holds, one string a term; empty when the code
// page does not let a byte search tell, or the terms ignore case or are a pattern. In UTF-8 a
// character is one byte sequence wherever it stands, and an undecodable byte shows as U+FFFD;
// in a code page that keeps ASCII, an ASCII character is its byte.
std::vector<std::string> SearchBytesOfTerms(const TermMatcher& find, int codePage) {
    std::vector<std::string> bytes;
    if (!find.Mode().IsDefault()) return bytes;
    if (codePage == -1 || codePage == 0) codePage = GetACP();
    for (const SearchTerm& searchTerm : find.Terms()) {
        const std::u16string_view term = searchTerm.wide;
        if (codePage == kCodePageUtf8 && term.find(u'\uFFFD') == std::u16string_view::npos) {
            bytes.push_back(EncodeUtf8(term));
            continue;
        }
        std::string ascii(term.size(), '\0');
        NarrowUnits(term, ascii.data());
        const bool plain = FitsNarrow(term) && IsPlainAsciiText(ascii);
        if (!plain || !KeepsPlainAsciiBytes(codePage)) return {};
        bytes.push_back(std::move(ascii));
    }
    return bytes;
}

// The first place in [from, end) where `term` begins, or `end`. Compares the term's first and
// last bytes with sixteen places at once, and the rest only where both agree: much faster
// than a general search for the short words a Find text holds.
const char* FindBytes(const char* from, const char* end, std::string_view term) {
    const size_t n = term.size();
    if (size_t(end - from) < n) return end;
    if (n == 1) {
        const void* found = std::memchr(from, term[0], size_t(end - from));
        return found ? static_cast<const char*>(found) : end;
    }
    const __m128i first = _mm_set1_epi8(term[0]);
    const __m128i last = _mm_set1_epi8(term[n - 1]);
    const char* const stop = end - n + 1;  // past the last place the term could begin
    const char* q = from;
    for (; q + 16 <= stop; q += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + n - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        for (; mask != 0; mask &= mask - 1) {
            const char* at = q + __builtin_ctz(mask);
            if (std::memcmp(at + 1, term.data() + 1, n - 2) == 0) return at;
        }
    }
    for (; q < stop; ++q)
        if (std::memcmp(q, term.data(), n) == 0) return q;
    return end;
}

struct Batch {
    std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kBatchBytes);
    size_t size = 0;
    // Filled by the scan:
    int64_t records = 0;
    int64_t passed = 0;
    // The passing records' fields as they are printed, each ending at its line end, and
    // their places in the batch: far smaller than the records, and formatted beside the
    // other batches.
    std::string printed;
    std::vector<uint32_t> printedPlaces;
    // The wrapped lines at the batch's start, not yet filtered: only the batches before can
    // tell whether they continue a record.
    std::vector<std::pair<int64_t, LogInfo>> leading;
    // Unless every record is a leading one: what the lines after the batch continue.
    bool allLeading = false;
    WrappedLines tail;
    bool outOfMemory = false;
    // Bytes after `size` that the scan left.
    size_t rest = 0;

    size_t ResultBytes() const {
        return printed.size() + printedPlaces.size() * sizeof(printedPlaces[0]) +
               leading.size() * sizeof(leading[0]);
    }
    // Ends the scan's part of the batch at `line`, a line's start.
    void StopAt(const char* line) {
        const size_t scanned = size_t(line - bytes.get());
        rest = size - scanned;
        size = scanned;
    }
    // Makes the bytes the scan left the whole batch, for another scan.
    void TakeRest() {
        const size_t left = rest;
        std::memmove(bytes.get(), bytes.get() + size, left);
        Clear();
        size = left;
    }

    void Clear() {
        size = 0;
        records = passed = 0;
        printed.clear();
        printedPlaces.clear();
        leading.clear();
        allLeading = false;
        tail = {};
        outOfMemory = false;
        rest = 0;
    }
};

// The pieces of one line, line end included, exactly as the loader's reader cuts them: a line
// end CR LF folds into LF, and a longer line comes in pieces.
class Piece {
public:
    Piece(const char* line, const char* lineEnd)
        : m_line(line),
          m_bFolded(lineEnd - line >= 2 && lineEnd[-1] == '\n' && lineEnd[-2] == '\r'),
          m_nLength(size_t(lineEnd - line) - (m_bFolded ? 1 : 0)) {}

    // Moves to the next piece; false past the last. A folded last piece is copied to `folded`.
    bool Next(char (&folded)[kPiece]) {
        if (m_nAt >= m_nLength) return false;
        const size_t length = std::min(kPiece, m_nLength - m_nAt);
        bytes = std::string_view(m_line + m_nAt, length);
        if (m_bFolded && m_nAt + length == m_nLength) {
            std::memcpy(folded, m_line + m_nAt, length - 1);
            folded[length - 1] = '\n';
            bytes = std::string_view(folded, length);
        }
        m_nAt += length;
        return true;
    }

    std::string_view bytes;

private:
    const char* m_line;
    bool m_bFolded;
    size_t m_nLength;
    size_t m_nAt = 0;
};

// Turns the lines of a batch into records where they may pass, in the pieces the loader's
// reader cuts them: a line end CR LF folds into LF, and a longer line comes in pieces.
class BatchScanner {
public:
    BatchScanner(int codePage, const FilterSnapshot& criteria,
                 const std::vector<std::string>& searchBytes, bool keepRows)
        : m_decoder(codePage, false),
          m_criteria(criteria),
          m_bActive(criteria.IsFilterActive()),
          m_searchBytes(searchBytes),
          m_bKeepRows(keepRows) {}

    void Work(Batch& batch) noexcept {
        if (!m_bActive && !m_bKeepRows) {
            // Every record passes and none is printed: finding the line ends is enough.
            batch.records = batch.passed =
                CountRecords(batch.bytes.get(), batch.bytes.get() + batch.size);
            return;
        }
        try {
            const size_t size = batch.size;
            if (!SkimLines(batch)) {
                // A wrapped line holds a term: what it reads as depends on the lines before,
                // which only a parse of every line tells.
                batch.Clear();
                batch.size = size;
                ParseEveryLine(batch);
            }
        } catch (const std::bad_alloc&) {
            batch.outOfMemory = true;
        }
    }

private:
    // Parses only the lines that may hold a Find term; false at the first of them that is a
    // wrapped line.
    bool SkimLines(Batch& batch) {
        const char* p = batch.bytes.get();
        const char* const end = p + batch.size;
        // A line in colour is searched without its escapes, which a byte search cannot skip.
        if (m_searchBytes.empty() || std::memchr(p, '\x1b', size_t(end - p))) {
            ParseEveryLine(batch);
            return true;
        }
        m_nextHits.assign(m_searchBytes.size(), nullptr);
        while (p < end) {
            if (batch.ResultBytes() > kMaxScanResultBytes) {
                batch.StopAt(p);
                break;
            }
            // The lines before the one that holds the next hit are only counted.
            const char* hit = NextHit(p, end);
            if (hit > p) {
                const auto* lf = hit == end
                                     ? nullptr
                                     : static_cast<const char*>(memrchr(p, '\n', size_t(hit - p)));
                const char* lineStart = hit == end ? end : lf ? lf + 1 : p;
                batch.records += CountRecords(p, lineStart);
                p = lineStart;
                if (p == end) break;
            }
            const char* lineEnd = LineEnd(p, end);
            for (Piece piece(p, lineEnd); piece.Next(m_folded);) {
                LineFacts facts;
                LogInfo record = ParseLogBytes(piece.bytes, m_decoder, m_arena, &facts);
                if (MayContinue(record, facts)) return false;
                Take(batch, record);
                ++batch.records;
            }
            p = lineEnd;
        }
        TellEnd(batch);
        return true;
    }

    // Parses every piece in order, continuing wrapped lines as a load does.
    void ParseEveryLine(Batch& batch) {
        const char* p = batch.bytes.get();
        const char* const end = p + batch.size;
        WrappedLines wrapped;
        LineFacts facts;
        bool leading = true;
        while (p < end) {
            if (batch.ResultBytes() > kMaxScanResultBytes) {
                batch.StopAt(p);
                break;
            }
            const char* lineEnd = LineEnd(p, end);
            for (Piece piece(p, lineEnd); piece.Next(m_folded);) {
                LogInfo record = ParseLogBytes(piece.bytes, m_decoder, m_arena, &facts);
                if (leading && MayContinue(record, facts)) {
                    batch.leading.emplace_back(batch.records++, std::move(record));
                    continue;
                }
                wrapped.Take(record, facts);
                leading = false;
                Take(batch, record);
                ++batch.records;
            }
            p = lineEnd;
        }
        batch.allLeading = leading;
        batch.tail = wrapped;
    }

    // How the batch ends, for its skimmed lines: what the lines after it continue is what the
    // last line that continues no record starts, unless a line after it that is no wrapped
    // line ends that.
    void TellEnd(Batch& batch) {
        const char* const begin = batch.bytes.get();
        const char* lineEnd = begin + batch.size;
        std::vector<std::string_view> pieces;
        std::optional<LogInfo> unwrapped;
        while (lineEnd > begin) {
            const auto* lf =
                lineEnd - 1 > begin
                    ? static_cast<const char*>(memrchr(begin, '\n', size_t(lineEnd - 1 - begin)))
                    : nullptr;
            const char* line = lf ? lf + 1 : begin;
            pieces.clear();
            for (Piece piece(line, lineEnd); piece.Next(m_folded);) pieces.push_back(piece.bytes);
            for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
                LineFacts facts;
                LogInfo record = ParseLogBytes(*it, m_decoder, m_arena, &facts);
                if (MayContinue(record, facts)) {
                    if (!IsWrappedLine(record)) unwrapped = std::move(record);
                    continue;
                }
                batch.tail.Take(record, facts);
                if (unwrapped) batch.tail.TakeFollowing(*unwrapped);
                return;
            }
            lineEnd = line;
        }
        batch.allLeading = true;
    }

    static const char* LineEnd(const char* p, const char* end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        return lf ? lf + 1 : end;
    }

    // The pieces the reader cuts a line into, line end included.
    static int64_t PieceCount(const char* line, const char* lineEnd) {
        const size_t length = size_t(lineEnd - line);
        if (length <= kPiece) return 1;
        const bool folded = lineEnd[-1] == '\n' && lineEnd[-2] == '\r';
        return static_cast<int64_t>((length - (folded ? 1 : 0) + kPiece - 1) / kPiece);
    }

    // The records of the lines in [from, to), the last of which may lack its line end. Most
    // lines are never parsed, so finding their ends is most of the work: line feeds are
    // counted 64 bytes at a time, and only the first of a block can end a line long enough
    // to come in pieces.
    static int64_t CountRecords(const char* from, const char* to) {
        int64_t records = 0;
        const char* line = from;
        const __m128i lineFeed = _mm_set1_epi8('\n');
        auto feeds = [&](const char* at) {
            return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), lineFeed))));
        };
        const char* q = from;
        for (; q + 64 <= to; q += 64) {
            const uint64_t mask =
                feeds(q) | feeds(q + 16) << 16 | feeds(q + 32) << 32 | feeds(q + 48) << 48;
            if (mask == 0) continue;
            const char* firstEnd = q + __builtin_ctzll(mask) + 1;
            records += __builtin_popcountll(mask) - 1 + PieceCount(line, firstEnd);
            line = q + 64 - __builtin_clzll(mask);
        }
        for (; q < to; ++q) {
            if (*q != '\n') continue;
            records += PieceCount(line, q + 1);
            line = q + 1;
        }
        if (line < to) records += PieceCount(line, to);
        return records;
    }

    bool PassesFilter(const LogInfo& record, int32_t index) const {
        return !m_bActive || m_criteria.PassesFilter(record, index);
    }
    void Take(Batch& batch, const LogInfo& record) {
        if (!PassesFilter(record, static_cast<int32_t>(batch.records))) return;
        ++batch.passed;
        if (!m_bKeepRows) return;
        batch.printedPlaces.push_back(static_cast<uint32_t>(batch.records));
        RecordWriter::AppendFields(record, batch.printed);
    }

    // The first place at or after `from` where a term's bytes begin; `from` itself when
    // every line is to be parsed, `end` when none is left.
    const char* NextHit(const char* from, const char* end) {
        if (m_searchBytes.empty()) return from;
        const char* first = end;
        for (size_t t = 0; t < m_searchBytes.size(); ++t) {
            const char*& next = m_nextHits[t];
            if (next < from) next = FindBytes(from, end, m_searchBytes[t]);
            first = std::min(first, next);
        }
        return first;
    }

    LineDecoder m_decoder;
    StrArena m_arena;
    const FilterSnapshot& m_criteria;
    bool m_bActive;
    const std::vector<std::string>& m_searchBytes;
    bool m_bKeepRows;
    std::vector<const char*> m_nextHits;
    char m_folded[kPiece];
};

// Opens a regular file for reading; -1 for anything else. Non-blocking at first, so that a
// file swapped for a named pipe fails the check instead of hanging.
int OpenRegularFile(const std::string& path) {
    if (!IsRegularFile(path)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads a byte file into batches of whole lines, or of pieces of a line longer than a batch.
class BatchFiller {
public:
    // `archive`, when not null, gives the text of the compressed file `fd`.
    BatchFiller(int fd, ArchiveReader* archive) : m_fd(fd), m_pArchive(archive) {}

    // False when the file has nothing left (or reading it failed).
    bool Fill(Batch& batch) {
        if (m_bEnded && m_carry.empty()) return false;
        char* bytes = batch.bytes.get();
        std::memcpy(bytes, m_carry.data(), m_carry.size());
        size_t filled = m_carry.size();
        m_carry.clear();
        while (!m_bEnded && filled < m_nFillBytes) {
            const ssize_t got = m_pArchive ? m_pArchive->Read(bytes + filled, m_nFillBytes - filled)
                                           : ::read(m_fd, bytes + filled, m_nFillBytes - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) m_nReadError = errno;
            if (got <= 0) {
                m_bEnded = true;
                break;
            }
            filled += static_cast<size_t>(got);
        }
        size_t cut = filled;
        if (!m_bEnded) {
            const auto* lf = static_cast<const char*>(memrchr(bytes, '\n', filled));
            // A line longer than the batch is cut where the reader cuts its pieces, before its
            // last byte, which is then never half of a CR LF pair.
            cut = lf ? size_t(lf - bytes) + 1 : (filled - 1) / kPiece * kPiece;
        }
        m_carry.assign(bytes + cut, filled - cut);
        batch.size = cut;
        return cut > 0;
    }
    int ReadError() const { return m_nReadError; }
    // Fills the batches to come with fewer bytes after one whose scan stopped short, so that
    // the threads share such work again, and with a little more than its bytes after one that
    // did not: slowly, since each stop leaves work to one thread.
    void FitTo(const Batch& scanned) {
        m_nFillBytes =
            std::clamp(scanned.rest > 0 ? scanned.size / 2 : scanned.size + scanned.size / 4,
                       kMinFillBytes, kBatchBytes);
    }

private:
    // Far more than a piece, so that a batch always holds one.
    static constexpr size_t kMinFillBytes = size_t(64) << 10;

    int m_fd;
    ArchiveReader* m_pArchive;
    size_t m_nFillBytes = kBatchBytes;
    std::string m_carry;
    bool m_bEnded = false;
    int m_nReadError = 0;
};

// Prints the batches' rows in file order, and reads each batch's leading wrapped lines as the
// batches before it tell.
class BatchPrinter {
public:
    BatchPrinter(const FilterSnapshot& criteria, RecordWriter* writer, StreamOutcome& outcome)
        : m_criteria(criteria),
          m_bActive(criteria.IsFilterActive()),
          m_pWriter(writer),
          m_outcome(outcome) {}

    void Publish(Batch& batch) {
        if (batch.outOfMemory) m_outcome.end = LoadEnd::OutOfMemory;
        if (m_outcome.end != LoadEnd::Complete) return;
        for (auto& [index, record] : batch.leading) {
            m_wrapped.TakeFollowing(record);
            if (m_bActive &&
                !m_criteria.PassesFilter(record, static_cast<int32_t>(m_nFirstIndex + index)))
                continue;
            Write(index, record);
            ++m_outcome.rows;
        }
        if (m_pWriter) {
            const std::string_view printed = batch.printed;
            size_t from = 0;
            for (const uint32_t index : batch.printedPlaces) {
                const size_t end = printed.find('\n', from) + 1;
                m_pWriter->Write(LineOf(index), printed.substr(from, end - from));
                from = end;
            }
        }
        m_outcome.rows += batch.passed;
        m_nFirstIndex += batch.records;
        if (!batch.allLeading) m_wrapped = std::move(batch.tail);
    }

private:
    void Write(int64_t index, const LogInfo& record) {
        if (m_pWriter) m_pWriter->Write(record, LineOf(index));
    }
    LineIndex LineOf(int64_t index) const {
        return LineIndex(static_cast<int32_t>(m_nFirstIndex + index));
    }

    const FilterSnapshot& m_criteria;
    bool m_bActive;
    RecordWriter* m_pWriter;
    StreamOutcome& m_outcome;
    int64_t m_nFirstIndex = 0;
    // What the lines after the last record printed or passed over continue.
    WrappedLines m_wrapped;
};

StreamOutcome StreamByteFile(int fd, ArchiveReader* archive, int codePage,
                             const FilterSnapshot& criteria, RecordWriter* writer,
                             int parseThreads) {
    StreamOutcome outcome;
    outcome.opened = true;
    const std::vector<std::string> searchBytes =
        SearchBytesOfTerms(criteria.Matcher(TermBox::WordFind), codePage);
    auto makeScanner = [&] {
        return std::make_unique<BatchScanner>(codePage, criteria, searchBytes, writer != nullptr);
    };
    BatchFiller filler(fd, archive);
    BatchPrinter printer(criteria, writer, outcome);
    // This thread's own: it scans what a scan left of a batch, and every batch when no parse
    // thread started.
    const std::unique_ptr<BatchScanner> ownScanner = makeScanner();
    auto publish = [&](Batch& batch) {
        filler.FitTo(batch);
        printer.Publish(batch);
        while (batch.rest > 0 && outcome.end == LoadEnd::Complete) {
            batch.TakeRest();
            ownScanner->Work(batch);
            printer.Publish(batch);
        }
    };
    std::unique_ptr<OrderedBatchPool<Batch, BatchScanner>> pool;
    if (parseThreads > 0) {
        const size_t batches = std::min(static_cast<size_t>(parseThreads) * 2 + 1, kMaxBatches);
        pool = std::make_unique<OrderedBatchPool<Batch, BatchScanner>>(
            std::min(parseThreads, static_cast<int>(batches) - 1), batches, makeScanner);
    }
    if (pool && pool->HasThreads()) {
        for (;;) {
            Batch& batch = pool->Next(publish);
            batch.Clear();
            if (outcome.end != LoadEnd::Complete || !filler.Fill(batch)) break;
            pool->Submit();
        }
        pool->Drain(publish);
    } else {
        pool.reset();
        Batch batch;
        while (outcome.end == LoadEnd::Complete && filler.Fill(batch)) {
            ownScanner->Work(batch);
            publish(batch);
            batch.Clear();
        }
    }
    if (outcome.end == LoadEnd::Complete && filler.ReadError() != 0)
        outcome.end = LoadEnd::ReadError;
    return outcome;
}

// A UTF-16 file's lines have no piece limit and are rare: one thread reads and parses them.
StreamOutcome StreamUnicodeFile(const std::string& path, const FilterSnapshot& criteria,
                                RecordWriter* writer) {
    StreamOutcome outcome;
    CStdioFileEx file;
    if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeText)) return outcome;
    outcome.opened = true;
    LineDecoder decoder(-1, true);
    StrArena arena;
    const bool active = criteria.IsFilterActive();
    std::u16string units;
    WrappedLines wrapped;
    LineFacts facts;
    for (int32_t index = 0; file.ReadUnicodeLine(units); ++index) {
        LogInfo record = ParseLogBytes(BytesOfUnits(units), decoder, arena, &facts);
        wrapped.Take(record, facts);
        if (!active || criteria.PassesFilter(record, index)) {
            ++outcome.rows;
            if (writer) writer->Write(record, LineIndex(index));
        }
    }
    if (file.GetReadError() != 0) outcome.end = LoadEnd::ReadError;
    return outcome;
}

}  // namespace

StreamOutcome StreamFilteredRecords(const std::string& path, int codePage,
                                    const FilterSnapshot& criteria, RecordWriter* writer,
                                    int parseThreads) {
    if (HasUtf16Marker(path)) return StreamUnicodeFile(path, criteria, writer);
    const int fd = OpenRegularFile(path);
    if (fd < 0) return {};
    StreamOutcome outcome;
    try {
        ArchiveReader archive;
        const bool compressed = archive.Open(fd, ArchiveKindOfFile(fd));
        outcome = StreamByteFile(fd, compressed ? &archive : nullptr, codePage, criteria, writer,
                                 parseThreads);
    } catch (const std::bad_alloc&) {
        outcome = {true, LoadEnd::OutOfMemory, 0};
    }
    ::close(fd);
    return outcome;
}
