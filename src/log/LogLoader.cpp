#include "log/LogLoader.h"

#include <charconv>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "log/CStdioFileEx.h"
#include "log/LogParser.h"
#include "log/LogStore.h"
#include "platform/StrArena.h"

namespace {

// Lines read in one go and parsed by one thread: big enough that handing batches over
// costs nothing next to parsing them.
constexpr size_t kBatchUnits = size_t(1) << 20;

struct Batch {
    std::u16string text;           // the decoded lines, back to back
    std::vector<uint32_t> ends;    // where each line ends in text
    std::vector<LogInfo> records;  // filled by the parser
    bool parsed = false;
};

// Numbers records and appends them; line numbers share chunks of their own.
class Appender {
public:
    explicit Appender(CLogStore& store) : m_store(store) {}
    void Append(LogInfo& record) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, ++m_nCount).ptr;
        const size_t length = static_cast<size_t>(end - digits);
        char16_t* text = m_arena.Reserve(length);
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char16_t>(digits[i]);
        m_arena.Commit(length);
        record.m_bBookmark = false;
        record.m_strLine = m_arena.Make(text, length);
        m_store.AppendToAll(std::move(record));
    }
    int64_t Count() const { return m_nCount; }

private:
    CLogStore& m_store;
    StrArena m_arena;
    int64_t m_nCount = 0;
};

bool ReadBatch(CStdioFileEx& file, Batch& batch, std::u16string& line) {
    batch.text.clear();
    batch.ends.clear();
    batch.parsed = false;
    while (batch.text.size() < kBatchUnits && file.ReadString(line)) {
        batch.text += line;
        batch.ends.push_back(static_cast<uint32_t>(batch.text.size()));
    }
    return !batch.ends.empty();
}

void ParseBatch(Batch& batch, StrArena& arena) {
    batch.records.clear();
    batch.records.reserve(batch.ends.size());
    uint32_t start = 0;
    const std::u16string_view text = batch.text;
    for (const uint32_t end : batch.ends) {
        batch.records.push_back(ParseLogLine(text.substr(start, end - start), arena));
        start = end;
    }
}

int64_t LoadOnOneThread(CStdioFileEx& file, Appender& appender) {
    StrArena arena;
    std::u16string line;
    while (file.ReadString(line)) {
        LogInfo record = ParseLogLine(line, arena);
        appender.Append(record);
    }
    return appender.Count();
}

// Batches travel: reader -> parse threads -> back to the reader, who appends them in the
// order they were read.
class ParsePipeline {
public:
    explicit ParsePipeline(int threads) {
        for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { Work(); });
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
    size_t InFlight() {
        std::lock_guard lock(m_mutex);
        return m_inOrder.size();
    }

private:
    void Work() {
        StrArena arena;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_bStop || !m_todo.empty(); });
            if (m_todo.empty()) return;
            Batch* batch = m_todo.front();
            m_todo.pop_front();
            lock.unlock();
            ParseBatch(*batch, arena);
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

int64_t LoadRecords(CStdioFileEx& file, CLogStore& store, int parseThreads) {
    Appender appender(store);
    if (parseThreads <= 0) return LoadOnOneThread(file, appender);

    // Enough batches that every parse thread has one while the reader fills the next.
    const size_t poolSize = static_cast<size_t>(parseThreads) * 2 + 1;
    std::vector<std::unique_ptr<Batch>> pool;
    std::vector<Batch*> idle;
    for (size_t i = 0; i < poolSize; ++i) {
        pool.push_back(std::make_unique<Batch>());
        idle.push_back(pool.back().get());
    }
    auto appendBatch = [&](Batch* batch) {
        for (LogInfo& record : batch->records) appender.Append(record);
        batch->records.clear();
        idle.push_back(batch);
    };
    std::u16string line;
    ParsePipeline pipeline(parseThreads);
    bool more = true;
    while (more) {
        while (idle.empty()) appendBatch(pipeline.TakeOldest());
        Batch* batch = idle.back();
        more = ReadBatch(file, *batch, line);
        if (more) {
            idle.pop_back();
            pipeline.Submit(batch);
        }
    }
    while (Batch* batch = pipeline.TakeOldest()) appendBatch(batch);
    return appender.Count();
}
