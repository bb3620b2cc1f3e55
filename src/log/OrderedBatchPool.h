#pragma once
// A ring of batches worked on by a pool of threads and handed back in the order they were
// filled: the caller fills the next free batch, the threads work on the batches in turn,
// and each batch is handed back to the caller before the caller fills it again. A load's
// parse and the cli's filtered stream both go this way, so a file's batches come out in
// file order whichever thread was fastest.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/MallocArenas.h"
#include "platform/ThreadName.h"

// `Batch` has a `bool outOfMemory`; `Worker` a `void Work(Batch&) noexcept`. Each thread
// makes a worker of its own, since a worker holds the room it parses in.
template <class Batch, class Worker>
class OrderedBatchPool {
public:
    using MakeWorker = std::function<std::unique_ptr<Worker>()>;

    // As many batches as memory allows, up to `batches`, and at least one (else
    // std::bad_alloc); as many threads as start, up to `threads`.
    OrderedBatchPool(int threads, size_t batches, const MakeWorker& makeWorker) {
        BoundMallocArenas();
        m_slots.reserve(batches);
        for (size_t i = 0; i < batches; ++i) {
            try {
                m_slots.push_back(std::make_unique<Slot>());
            } catch (const std::bad_alloc&) {
                if (m_slots.empty()) throw;
                break;
            }
        }
        // Never more batches in flight than slots, so queueing one cannot run out of memory.
        m_todo.reserve(m_slots.size());
        m_threads.reserve(static_cast<size_t>(threads));
        for (int i = 0; i < threads; ++i) {
            try {
                m_threads.emplace_back([this, makeWorker] {
                    NameThisThread("parse");
                    Run(makeWorker);
                });
            } catch (const std::system_error&) {
                break;  // the threads started so far will do
            }
        }
    }
    OrderedBatchPool(const OrderedBatchPool&) = delete;
    OrderedBatchPool& operator=(const OrderedBatchPool&) = delete;
    ~OrderedBatchPool() {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }

    bool HasThreads() const { return !m_threads.empty(); }

    // The next batch to fill. The batch that held its place before is first waited for and
    // handed to `publish`, so the batches reach it in the order they were filled.
    template <class Publish>
    Batch& Next(const Publish& publish) {
        Slot& slot = *m_slots[m_nNext % m_slots.size()];
        if (m_nNext >= m_slots.size()) publish(WaitDone(slot));
        ++m_nNext;
        slot.done = false;
        m_bSubmitted = false;
        return slot.batch;
    }
    // Has the batch that Next gave last worked on.
    void Submit() noexcept {
        {
            std::lock_guard lock(m_mutex);
            m_todo.push_back(m_slots[(m_nNext - 1) % m_slots.size()].get());
        }
        m_bSubmitted = true;
        m_wake.notify_one();
    }
    // Hands the batches still in flight to `publish`, oldest first; the batch that Next gave
    // last is passed over when it was not submitted.
    template <class Publish>
    void Drain(const Publish& publish) {
        const size_t begin = m_nNext > m_slots.size() ? m_nNext - m_slots.size() : 0;
        const size_t end = m_bSubmitted ? m_nNext : m_nNext - 1;
        for (size_t i = begin; i < end; ++i) publish(WaitDone(*m_slots[i % m_slots.size()]));
        m_nNext = 0;
        m_bSubmitted = true;
    }

private:
    struct Slot {
        Batch batch;
        bool done = false;  // guarded by m_mutex
    };

    Batch& WaitDone(Slot& slot) {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return slot.done; });
        return slot.batch;
    }
    void Run(const MakeWorker& makeWorker) noexcept {
        std::unique_ptr<Worker> worker;
        try {
            worker = makeWorker();
        } catch (const std::bad_alloc&) {
            // Without a worker every batch this thread takes comes back out of memory.
        }
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_bStop || !m_todo.empty(); });
            if (m_todo.empty()) return;
            Slot* slot = m_todo.front();
            m_todo.erase(m_todo.begin());
            lock.unlock();
            if (worker)
                worker->Work(slot->batch);
            else
                slot->batch.outOfMemory = true;
            lock.lock();
            slot->done = true;
            m_done.notify_all();
        }
    }

    std::vector<std::unique_ptr<Slot>> m_slots;
    // The batches Next gave, and whether the last of them was submitted: the caller's own.
    size_t m_nNext = 0;
    bool m_bSubmitted = true;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<Slot*> m_todo;
    bool m_bStop = false;
    std::vector<std::thread> m_threads;
};
