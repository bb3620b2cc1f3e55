#include "cli/FilterStream.h"

#include <emmintrin.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/RecordWriter.h"
#include "log/CStdioFileEx.h"
#include "log/LogBytes.h"
#include "platform/ArchiveReader.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"
#include "platform/Utf8.h"

namespace {

constexpr size_t kPiece = CStdioFileEx::kMaxPieceBytes;
// Whole lines read in one go and scanned by one thread.
constexpr size_t kBatchBytes = size_t(2) << 20;

// The bytes that any text holding a Find term holds, one string a term; empty when the code
// page does not let a byte search tell. In UTF-8 a character is one byte sequence wherever
// it stands, and an undecodable byte shows as U+FFFD; in a code page that keeps ASCII, an
// ASCII character is its byte.
std::vector<std::string> SearchBytesOfTerms(const WStr& findText, int codePage) {
    std::vector<std::string> bytes;
    std::u16string buffer;
    const auto terms = SplitTerms(findText.View(buffer));
    if (codePage == -1 || codePage == 0) codePage = GetACP();
    for (const std::u16string_view term : terms) {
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
    std::vector<std::pair<int64_t, LogInfo>> rows;  // with their places in the batch
    bool outOfMemory = false;
    bool scanned = false;
};

// Turns the lines of a batch into records where they may pass, exactly as the loader's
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

    void Scan(Batch& batch) noexcept {
        try {
            ScanLines(batch);
        } catch (const std::bad_alloc&) {
            batch.outOfMemory = true;
        }
    }

private:
    void ScanLines(Batch& batch) {
        const char* p = batch.bytes.get();
        const char* const end = p + batch.size;
        m_nextHits.assign(m_searchBytes.size(), nullptr);
        while (p < end) {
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
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* lineEnd = lf ? lf + 1 : end;
            ParseLine(batch, p, lineEnd);
            p = lineEnd;
        }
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

    void ParseLine(Batch& batch, const char* line, const char* lineEnd) {
        const size_t length = size_t(lineEnd - line);
        const bool folded = length >= 2 && lineEnd[-1] == '\n' && lineEnd[-2] == '\r';
        const size_t foldedLength = length - (folded ? 1 : 0);
        for (size_t at = 0; at < foldedLength; at += kPiece) {
            const size_t pieceLength = std::min(kPiece, foldedLength - at);
            std::string_view piece(line + at, pieceLength);
            if (folded && at + pieceLength == foldedLength) {
                std::memcpy(m_folded, line + at, pieceLength - 1);
                m_folded[pieceLength - 1] = '\n';
                piece = std::string_view(m_folded, pieceLength);
            }
            Take(batch, ParseLogBytes(piece, m_decoder, m_arena));
            ++batch.records;
        }
    }

    void Take(Batch& batch, LogInfo&& record) {
        if (m_bActive && !m_criteria.PassesFilter(record, static_cast<int32_t>(batch.records)))
            return;
        ++batch.passed;
        if (m_bKeepRows) batch.rows.emplace_back(batch.records, std::move(record));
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

// Batches go round a ring: the reader fills the oldest free one, threads scan them in the
// order they were filled, and the reader prints each in that order before filling it again.
class ScanRing {
public:
    ScanRing(int threads, const std::function<std::unique_ptr<BatchScanner>()>& makeScanner)
        : m_batches(static_cast<size_t>(threads) * 2 + 1) {
        for (int i = 0; i < threads; ++i) {
            try {
                m_threads.emplace_back([this, makeScanner] { Work(makeScanner); });
            } catch (const std::system_error&) {
                break;  // the threads started so far will do
            }
        }
    }
    ~ScanRing() {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }
    bool HasThreads() const { return !m_threads.empty(); }

    // The next batch to fill, after its earlier round was scanned and handed to `publish`.
    template <class Publish>
    Batch& Next(const Publish& publish) {
        Batch& batch = m_batches[m_nNext % m_batches.size()];
        if (m_nNext >= m_batches.size()) publish(WaitScanned(batch));
        ++m_nNext;
        batch.size = 0;
        batch.records = batch.passed = 0;
        batch.rows.clear();
        batch.outOfMemory = batch.scanned = false;
        return batch;
    }
    void Submit(Batch& batch) {
        {
            std::lock_guard lock(m_mutex);
            m_todo.push_back(&batch);
        }
        m_wake.notify_one();
    }
    // Hands the batches still in flight to `publish`, oldest first; `last` is the batch that
    // Next gave last and was not submitted.
    template <class Publish>
    void Drain(const Publish& publish, const Batch* unsubmitted) {
        const size_t count = std::min(m_nNext, m_batches.size());
        for (size_t i = m_nNext - count; i < m_nNext; ++i) {
            Batch& batch = m_batches[i % m_batches.size()];
            if (&batch != unsubmitted) publish(WaitScanned(batch));
        }
    }

private:
    Batch& WaitScanned(Batch& batch) {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return batch.scanned; });
        return batch;
    }
    void Work(const std::function<std::unique_ptr<BatchScanner>()>& makeScanner) noexcept {
        std::unique_ptr<BatchScanner> scanner;
        try {
            scanner = makeScanner();
        } catch (const std::bad_alloc&) {
            // Without a scanner every batch this thread takes ends the scan.
        }
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_bStop || !m_todo.empty(); });
            if (m_todo.empty()) return;
            Batch* batch = m_todo.front();
            m_todo.pop_front();
            lock.unlock();
            if (scanner)
                scanner->Scan(*batch);
            else
                batch->outOfMemory = true;
            lock.lock();
            batch->scanned = true;
            m_done.notify_all();
        }
    }

    std::vector<Batch> m_batches;
    size_t m_nNext = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<Batch*> m_todo;
    bool m_bStop = false;
    std::vector<std::thread> m_threads;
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
        while (!m_bEnded && filled < kBatchBytes) {
            const ssize_t got = m_pArchive ? m_pArchive->Read(bytes + filled, kBatchBytes - filled)
                                           : ::read(m_fd, bytes + filled, kBatchBytes - filled);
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

private:
    int m_fd;
    ArchiveReader* m_pArchive;
    std::string m_carry;
    bool m_bEnded = false;
    int m_nReadError = 0;
};

void Publish(const Batch& batch, int64_t& firstIndex, RecordWriter* writer,
             StreamOutcome& outcome) {
    if (batch.outOfMemory) outcome.end = LoadEnd::OutOfMemory;
    if (outcome.end != LoadEnd::Complete) return;
    if (writer)
        for (const auto& [index, record] : batch.rows)
            writer->Write(record, LineIndex(static_cast<int32_t>(firstIndex + index)));
    outcome.rows += batch.passed;
    firstIndex += batch.records;
}

StreamOutcome StreamByteFile(int fd, ArchiveReader* archive, int codePage,
                             const FilterSnapshot& criteria, const WStr& findText,
                             RecordWriter* writer, int parseThreads) {
    StreamOutcome outcome;
    outcome.opened = true;
    const std::vector<std::string> searchBytes = SearchBytesOfTerms(findText, codePage);
    auto makeScanner = [&] {
        return std::make_unique<BatchScanner>(codePage, criteria, searchBytes, writer != nullptr);
    };
    BatchFiller filler(fd, archive);
    int64_t firstIndex = 0;
    auto publish = [&](const Batch& batch) { Publish(batch, firstIndex, writer, outcome); };
    std::unique_ptr<ScanRing> ring;
    if (parseThreads > 0) ring = std::make_unique<ScanRing>(parseThreads, makeScanner);
    if (ring && ring->HasThreads()) {
        for (;;) {
            Batch& batch = ring->Next(publish);
            if (outcome.end != LoadEnd::Complete || !filler.Fill(batch)) {
                ring->Drain(publish, &batch);
                break;
            }
            ring->Submit(batch);
        }
    } else {
        const std::unique_ptr<BatchScanner> scanner = makeScanner();
        Batch batch;
        while (outcome.end == LoadEnd::Complete && filler.Fill(batch)) {
            scanner->Scan(batch);
            publish(batch);
            batch.records = batch.passed = 0;
            batch.rows.clear();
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
    for (int32_t index = 0; file.ReadUnicodeLine(units); ++index) {
        const LogInfo record = ParseLogBytes(BytesOfUnits(units), decoder, arena);
        if (active && !criteria.PassesFilter(record, index)) continue;
        ++outcome.rows;
        if (writer) writer->Write(record, LineIndex(index));
    }
    if (file.GetReadError() != 0) outcome.end = LoadEnd::ReadError;
    return outcome;
}

}  // namespace

StreamOutcome StreamFilteredRecords(const std::string& path, int codePage,
                                    const FilterSnapshot& criteria, const WStr& findText,
                                    RecordWriter* writer, int parseThreads) {
    if (HasUtf16Marker(path)) return StreamUnicodeFile(path, criteria, writer);
    const int fd = OpenRegularFile(path);
    if (fd < 0) return {};
    StreamOutcome outcome;
    try {
        ArchiveReader archive;
        const bool compressed = archive.Open(fd, ArchiveKindOfFile(fd));
        outcome = StreamByteFile(fd, compressed ? &archive : nullptr, codePage, criteria, findText,
                                 writer, parseThreads);
    } catch (const std::bad_alloc&) {
        outcome = {true, LoadEnd::OutOfMemory, 0};
    }
    ::close(fd);
    return outcome;
}
