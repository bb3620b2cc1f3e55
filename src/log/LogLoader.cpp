#include "log/LogLoader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "log/CStdioFileEx.h"
#include "log/LineEnd.h"
#include "log/LineNumber.h"
#include "log/LogParser.h"
#include "log/LogStore.h"
#include "platform/StrArena.h"

namespace {

// Lines read in one go and parsed by one thread: big enough that handing batches over
// costs nothing next to parsing them.
constexpr size_t kBatchBytes = size_t(2) << 20;

// One batch of lines, as the reader left them: byte pieces still to be decoded, or lines of
// a UTF-16 file already decoded. Its records go straight into their slots of m_allLogs,
// which the reader reserved, since it knows how many lines came before.
struct Batch {
    std::string bytes;
    std::u16string units;
    std::vector<uint32_t> ends;  // where each piece or line ends
    int32_t firstIndex = 0;
    // Filled by the parser:
    std::vector<int32_t> errorLines;
    int32_t maxTagLength = 0;
    bool parsed = false;

    int32_t Count() const { return static_cast<int32_t>(ends.size()); }
};

class BatchReader {
public:
    explicit BatchReader(CStdioFileEx& file) : m_file(file) {}

    // Fills `batch` with the next lines; false when there were none.
    bool Read(Batch& batch) {
        batch.bytes.clear();
        batch.units.clear();
        batch.ends.clear();
        batch.errorLines.clear();
        batch.maxTagLength = 0;
        batch.parsed = false;
        if (m_file.m_bUnicodeText) {
            while (batch.units.size() < kBatchBytes / 2 && m_file.ReadString(m_line)) {
                batch.units += m_line;
                batch.ends.push_back(static_cast<uint32_t>(batch.units.size()));
            }
        } else {
            const size_t piece = CStdioFileEx::kMaxPieceBytes;
            batch.bytes.resize(kBatchBytes + piece);
            size_t used = 0;
            while (used < kBatchBytes) {
                const size_t got = m_file.ReadLineBytes(batch.bytes.data() + used, piece);
                if (got == 0) break;
                used += got;
                batch.ends.push_back(static_cast<uint32_t>(used));
            }
            batch.bytes.resize(used);
        }
        return !batch.ends.empty();
    }

private:
    CStdioFileEx& m_file;
    std::u16string m_line;
};

// Decodes, parses and numbers the lines of a batch into their slots.
class BatchParser {
public:
    BatchParser(CLogStore& store, int codePage) : m_store(store), m_nCodePage(codePage) {}

    void Parse(Batch& batch) {
        uint32_t start = 0;
        for (int32_t k = 0; k < batch.Count(); ++k) {
            const uint32_t end = batch.ends[static_cast<size_t>(k)];
            std::u16string_view line;
            if (!batch.bytes.empty()) {
                const size_t units = DecodeToUnicode(m_nCodePage, batch.bytes.data() + start,
                                                     end - start, m_decoded);
                line = TrimLineEnd(std::u16string_view(m_decoded, units));
            } else {
                line = std::u16string_view(batch.units).substr(start, end - start);
            }
            start = end;
            const int32_t index = batch.firstIndex + k;
            LogInfo* slot = new (m_store.AllSlot(index)) LogInfo(ParseLogLine(line, m_arena));
            slot->m_strLine = Number(index + 1);
            if (IsErrorLevel(slot->m_strLevel)) batch.errorLines.push_back(index);
            batch.maxTagLength =
                std::max(batch.maxTagLength, static_cast<int32_t>(slot->m_strTag.size()));
        }
    }

private:
    WStr Number(int32_t number) {
        const LineNumberText numberText = FormatLineNumber(number);
        const std::string_view digits = numberText.View();
        char16_t* text = m_arena.Reserve(digits.size());
        std::copy(digits.begin(), digits.end(), text);
        m_arena.Commit(digits.size());
        return m_arena.Make(text, digits.size());
    }

    CLogStore& m_store;
    int m_nCodePage;
    StrArena m_arena;
    char16_t m_decoded[kDecodeUnits];
};

// Batches travel from the reader to the parse threads and back to the reader, who
// publishes them in the order they were read.
class ParsePipeline {
public:
    ParsePipeline(int threads, CLogStore& store, int codePage) {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this, &store, codePage] { Work(store, codePage); });
    }
    ~ParsePipeline() {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }

    void Submit(Batch* batch) {
        {
            std::lock_guard lock(m_mutex);
            m_inOrder.push_back(batch);
            m_todo.push_back(batch);
        }
        m_wake.notify_one();
    }
    // The oldest batch once parsed; null when none is in flight.
    Batch* TakeOldest() {
        std::unique_lock lock(m_mutex);
        if (m_inOrder.empty()) return nullptr;
        Batch* oldest = m_inOrder.front();
        m_done.wait(lock, [&] { return oldest->parsed; });
        m_inOrder.pop_front();
        return oldest;
    }

private:
    void Work(CLogStore& store, int codePage) {
        auto parser = std::make_unique<BatchParser>(store, codePage);
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_bStop || !m_todo.empty(); });
            if (m_todo.empty()) return;
            Batch* batch = m_todo.front();
            m_todo.pop_front();
            lock.unlock();
            parser->Parse(*batch);
            lock.lock();
            batch->parsed = true;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<Batch*> m_todo, m_inOrder;
    bool m_bStop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace

int DefaultParseThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? static_cast<int>(cores) : 0;
}

LoadResult LoadRecords(CStdioFileEx& file, CLogStore& store, int parseThreads,
                       const LoadStopCheck& stopRequested) {
    BatchReader reader(file);
    LoadResult result;
    // Asked before each batch is read, so a stop costs at most one batch of parsing.
    auto readNext = [&](Batch& batch) {
        if (stopRequested && stopRequested()) {
            result.end = LoadEnd::Stopped;
            return false;
        }
        return reader.Read(batch);
    };
    int32_t next = store.m_allLogs.GetSize();
    auto reserve = [&](Batch& batch) {
        batch.firstIndex = next;
        next += batch.Count();
        store.ReserveAll(next);
    };
    auto publish = [&](const Batch& batch) {
        store.PublishAll(batch.firstIndex + batch.Count(), batch.errorLines, batch.maxTagLength);
    };
    const int32_t first = next;

    if (parseThreads <= 0) {
        auto parser = std::make_unique<BatchParser>(store, file.m_nFileCodePage);
        Batch batch;
        while (readNext(batch)) {
            reserve(batch);
            parser->Parse(batch);
            publish(batch);
        }
        result.records = next - first;
        return result;
    }

    // Enough batches that every parse thread has one while the reader fills the next.
    std::vector<std::unique_ptr<Batch>> pool;
    std::vector<Batch*> idle;
    for (int i = 0; i < parseThreads * 2 + 1; ++i) {
        pool.push_back(std::make_unique<Batch>());
        idle.push_back(pool.back().get());
    }
    ParsePipeline pipeline(parseThreads, store, file.m_nFileCodePage);
    auto publishOldest = [&] {
        Batch* batch = pipeline.TakeOldest();
        publish(*batch);
        idle.push_back(batch);
    };
    for (;;) {
        if (idle.empty()) publishOldest();
        Batch* batch = idle.back();
        if (!readNext(*batch)) break;
        idle.pop_back();
        reserve(*batch);
        pipeline.Submit(batch);
    }
    while (idle.size() < pool.size()) publishOldest();
    result.records = next - first;
    return result;
}
