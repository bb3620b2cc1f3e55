#include "log/LogLoader.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "log/CStdioFileEx.h"
#include "log/LogBytes.h"
#include "log/LogParser.h"
#include "log/LogStore.h"
#include "log/OrderedBatchPool.h"
#include "platform/StrArena.h"
#include "platform/UsableCpus.h"

namespace {

// Lines read in one go and parsed by one thread: big enough that handing batches over
// costs nothing next to parsing them.
constexpr size_t kBatchBytes = size_t(2) << 20;

// One batch of lines as the file holds them: pieces of byte lines, or lines of UTF-16
// units, each with its line end. Its records go straight into their slots of m_allLogs,
// which the reader reserved, since it knows how many lines came before.
struct Batch {
    // The bytes of a byte file's pieces: room for a whole batch, kept from batch to batch.
    std::unique_ptr<char[]> bytes;
    size_t byteCount = 0;
    std::u16string units;
    std::vector<uint32_t> ends;  // where each piece or line ends
    int32_t firstIndex = 0;
    // Filled by the parser:
    std::vector<int32_t> errorLines;
    int32_t maxTagLength = 0;
    // The lines at the batch's start that may continue a record, which only the batches
    // before can tell how to read, and what the lines after the batch continue.
    int32_t leading = 0;
    WrappedLines tail;
    // What the batch's lines tell of their processes, at each change.
    ProcessMentions processMentions;
    // The lines that may tell of a crash, which the detector reads in order as the batch is
    // published: the lines of a crash's tags, and the wrapped lines at the batch's start,
    // whose tag only the batch before tells.
    std::vector<int32_t> crashLines;
    // The records made, all of them unless memory ran out.
    int32_t made = 0;
    bool outOfMemory = false;

    int32_t Count() const { return static_cast<int32_t>(ends.size()); }
};

class BatchReader {
public:
    explicit BatchReader(CStdioFileEx& file) : m_file(file) {}

    // Fills `batch` with the next lines; false when there were none. The data ends at the
    // first piece that ended where the data did: a file still being written may have the
    // rest of that line by now, but reading it would make it a line of its own.
    bool Read(Batch& batch) {
        batch.byteCount = 0;
        batch.units.clear();
        batch.ends.clear();
        batch.errorLines.clear();
        batch.crashLines.clear();
        batch.maxTagLength = 0;
        batch.made = 0;
        batch.outOfMemory = false;
        if (m_bEnded) return false;
        PieceEnd how = PieceEnd::LineEnd;
        if (m_file.m_bUnicodeText) {
            while (batch.units.size() < kBatchBytes / 2) {
                if (!m_file.ReadUnicodeLine(m_line, &how)) {
                    m_bEnded = true;
                    break;
                }
                batch.units += m_line;
                batch.ends.push_back(static_cast<uint32_t>(batch.units.size()));
                if (how == PieceEnd::EndOfData) {
                    m_bEnded = true;
                    break;
                }
            }
        } else {
            const size_t piece = CStdioFileEx::kMaxPieceBytes;
            if (!batch.bytes)
                batch.bytes = std::make_unique_for_overwrite<char[]>(kBatchBytes + piece);
            size_t used = 0;
            while (used < kBatchBytes) {
                const size_t got = m_file.ReadLineBytes(batch.bytes.get() + used, piece, &how);
                used += got;
                if (got > 0) batch.ends.push_back(static_cast<uint32_t>(used));
                if (how == PieceEnd::EndOfData) {
                    m_bEnded = true;
                    break;
                }
            }
            batch.byteCount = used;
        }
        return !batch.ends.empty();
    }

private:
    CStdioFileEx& m_file;
    std::u16string m_line;
    bool m_bEnded = false;
};

// Parses and numbers the lines of a batch into their slots.
class BatchParser {
public:
    BatchParser(LogStore& store, int codePage, bool bUnicodeText)
        : m_store(store), m_decoder(codePage, bUnicodeText) {}

    // Runs out of memory quietly: the batch then keeps the records made before.
    void Work(Batch& batch) noexcept {
        try {
            ParseAll(batch);
        } catch (const std::bad_alloc&) {
            batch.outOfMemory = true;
        }
    }

private:
    void ParseAll(Batch& batch) {
        const std::string_view text = batch.byteCount > 0
                                          ? std::string_view(batch.bytes.get(), batch.byteCount)
                                          : BytesOfUnits(batch.units);
        const size_t unit = batch.byteCount > 0 ? 1 : sizeof(char16_t);
        uint32_t start = 0;
        batch.leading = 0;
        batch.processMentions.Clear();
        WrappedLines wrapped;
        CrashLinePicker crashLines;
        LineFacts facts;
        for (int32_t k = 0; k < batch.Count(); ++k) {
            const uint32_t end = batch.ends[static_cast<size_t>(k)];
            const int32_t index = batch.firstIndex + k;
            LogInfo record = ParseLogBytes(text.substr(start * unit, (end - start) * unit),
                                           m_decoder, m_arena, &facts);
            start = end;
            if (k == batch.leading && MayContinue(record, facts)) {
                ++batch.leading;
                batch.crashLines.push_back(index);
            } else {
                wrapped.Take(record, facts);
                if (crashLines.Pick(record)) batch.crashLines.push_back(index);
            }
            batch.processMentions.Tell(index, facts);
            if (IsErrorLevel(record.m_strLevel)) batch.errorLines.push_back(index);
            batch.maxTagLength =
                std::max(batch.maxTagLength, static_cast<int32_t>(record.m_strTag.size()));
            new (m_store.AllSlot(index)) LogInfo(std::move(record));
            batch.made = k + 1;
        }
        batch.tail = wrapped;
    }

    LogStore& m_store;
    LineDecoder m_decoder;
    StrArena m_arena;
};

// Reads batches, has them parsed and publishes them in order, until the file ends, the
// caller stops it or a step fails. Records made for batches it cannot publish are freed.
class LoadRun {
public:
    LoadRun(CStdioFileEx& file, LogStore& store, const LoadStopCheck& stopRequested)
        : m_file(file), m_reader(file), m_store(store), m_stopRequested(stopRequested) {
        m_next = store.m_allLogs.GetSize();
        m_first = m_published = m_next;
    }

    LoadResult OnThisThread() {
        try {
            BatchParser parser(m_store, m_file.m_nFileCodePage, m_file.m_bUnicodeText);
            Batch batch;
            while (ReadNext(batch)) {
                parser.Work(batch);
                Publish(batch);
            }
        } catch (const std::bad_alloc&) {
            End(LoadEnd::OutOfMemory);
        }
        return Result();
    }

    LoadResult WithThreads(int parseThreads) {
        const int codePage = m_file.m_nFileCodePage;
        const bool bUnicodeText = m_file.m_bUnicodeText;
        auto makeParser = [this, codePage, bUnicodeText] {
            return std::make_unique<BatchParser>(m_store, codePage, bUnicodeText);
        };
        std::unique_ptr<OrderedBatchPool<Batch, BatchParser>> pool;
        try {
            // Enough batches that every parse thread has one while the reader fills the next.
            pool = std::make_unique<OrderedBatchPool<Batch, BatchParser>>(
                parseThreads, static_cast<size_t>(parseThreads) * 2 + 1, makeParser);
        } catch (const std::bad_alloc&) {
            End(LoadEnd::OutOfMemory);
            return Result();
        }
        if (!pool->HasThreads()) return OnThisThread();
        auto publish = [this](Batch& batch) { Publish(batch); };
        try {
            for (;;) {
                Batch& batch = pool->Next(publish);
                if (!ReadNext(batch)) break;
                pool->Submit();
            }
        } catch (const std::bad_alloc&) {
            End(LoadEnd::OutOfMemory);
        }
        pool->Drain(publish);
        return Result();
    }

private:
    // Asked before each batch is read, so a stop costs at most one batch of parsing.
    bool ReadNext(Batch& batch) {
        if (m_bEnded) return false;
        if (m_stopRequested && m_stopRequested()) {
            End(LoadEnd::Stopped);
            return false;
        }
        if (!m_reader.Read(batch)) {
            if (m_file.GetReadError() != 0) End(LoadEnd::ReadError);
            return false;
        }
        batch.firstIndex = m_next;
        m_store.ReserveAll(m_next + batch.Count());
        m_next += batch.Count();
        return true;
    }

    // Publishes a parsed batch, or as much of it as was made. A batch after one that came
    // short is freed: the store keeps no line whose predecessors are missing.
    void Publish(Batch& batch) noexcept {
        int32_t keep = m_bShort ? 0 : batch.made;
        if (keep > 0) {
            ContinueLeadingLines(batch, keep);
            const auto& mentions = batch.processMentions.Entries();
            m_store.m_processNames.TellAll(
                std::span(mentions.begin(), std::partition_point(mentions.begin(), mentions.end(),
                                                                 [&](const ProcessMention& told) {
                                                                     return told.line <
                                                                            batch.firstIndex + keep;
                                                                 })));
            try {
                m_store.PublishAll(batch.firstIndex + keep, batch.errorLines, batch.maxTagLength);
            } catch (const std::bad_alloc&) {
                keep = 0;
            }
            if (keep > 0) TellCrashLines(batch, keep);
        }
        if (keep < batch.made) m_store.DiscardSlots(batch.firstIndex + keep, batch.made - keep);
        if (batch.outOfMemory || keep < batch.made) {
            m_bShort = true;
            End(LoadEnd::OutOfMemory);
        }
        if (keep > 0) m_published = batch.firstIndex + keep;
    }

    // Memory that runs out here costs a crash of the list, never a line of the store.
    void TellCrashLines(const Batch& batch, int32_t kept) noexcept {
        try {
            for (const int32_t line : batch.crashLines) {
                if (line >= batch.firstIndex + kept) break;
                m_store.m_crashDetector.Tell(line, *m_store.AllSlot(line));
            }
        } catch (const std::bad_alloc&) {
            m_store.m_crashDetector.Reset();
        }
    }

    // Reads the lines at a batch's start as the batches before tell, in file order, so that
    // a record reads the same wherever the batches were cut.
    void ContinueLeadingLines(Batch& batch, int32_t made) {
        const int32_t leading = std::min(batch.leading, made);
        std::vector<int32_t> errors;
        for (int32_t index = batch.firstIndex;
             m_wrapped.Continues() && index < batch.firstIndex + leading; ++index) {
            LogInfo& record = *m_store.AllSlot(index);
            m_wrapped.TakeFollowing(record);
            if (IsErrorLevel(record.m_strLevel)) errors.push_back(index);
            batch.maxTagLength =
                std::max(batch.maxTagLength, static_cast<int32_t>(record.m_strTag.size()));
        }
        batch.errorLines.insert(batch.errorLines.begin(), errors.begin(), errors.end());
        if (leading < batch.Count()) m_wrapped = batch.tail;
    }

    void End(LoadEnd end) {
        if (m_bEnded) return;
        m_bEnded = true;
        m_end = end;
    }

    LoadResult Result() const {
        return {m_published - m_first, m_bEnded ? m_end : LoadEnd::Complete};
    }

    CStdioFileEx& m_file;
    BatchReader m_reader;
    LogStore& m_store;
    const LoadStopCheck& m_stopRequested;
    int32_t m_first = 0;
    int32_t m_next = 0;
    int32_t m_published = 0;
    // What the lines after the last record published continue.
    WrappedLines m_wrapped;
    bool m_bShort = false;
    bool m_bEnded = false;
    LoadEnd m_end = LoadEnd::Complete;
};

}  // namespace

const char* LoadEndText(LoadEnd end) {
    switch (end) {
        case LoadEnd::OutOfMemory:
            return "out of memory";
        case LoadEnd::ReadError:
            return "read error";
        default:
            return nullptr;
    }
}

int DefaultParseThreads() {
    // One reader feeds the parsers, and a handful of them keep up with it (the load takes
    // the same time from 4 threads up); more would only reserve stacks and batches.
    constexpr int kMaxParseThreads = 8;
    const int cores = std::min(UsableCpus(), kMaxParseThreads);
    return cores > 1 ? cores : 0;
}

LoadResult LoadRecords(CStdioFileEx& file, LogStore& store, int parseThreads,
                       const LoadStopCheck& stopRequested) {
    LoadRun run(file, store, stopRequested);
    const LoadResult result =
        parseThreads <= 0 ? run.OnThisThread() : run.WithThreads(parseThreads);
    // The file's last block ends with it; memory that runs out costs that crash alone.
    try {
        store.m_crashDetector.Finish();
    } catch (const std::bad_alloc&) {
        store.m_crashDetector.Reset();
    }
    return result;
}
