/*
 * Checks that OrderedBatchPool passes finished batches to the publish callback in the order they
 * were submitted, although its threads finish them in another, and that a failing worker factory
 * shows up as a flag in the batch. A test takes a batch with Next, fills it, hands it over with
 * Submit and collects what is left with Drain. The worker threads log their real finishing order
 * in a Finishes, which one mutex guards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "log/OrderedBatchPool.h"

namespace {

struct NumberBatch {
    int number = 0;
    int worked = -1;
    bool outOfMemory = false;
};

// The order in which the threads finish their batches.
struct Finishes {
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<int> order;

    bool Has(int number) { return std::find(order.begin(), order.end(), number) != order.end(); }
};

// Finishes a batch of an even number only after the batch after it, so that batches come
// back from the threads out of order.
class Doubler {
public:
    explicit Doubler(Finishes& finishes) : m_finishes(finishes) {}
    void Work(NumberBatch& batch) noexcept {
        std::unique_lock lock(m_finishes.mutex);
        // Batch 0 waits until batch 1 is logged, so the order starts 1, 0. The wait gives up the
        // mutex, which lets the other thread log its number. After ten seconds it goes on
        // regardless, so a pool that works serially fails the last check below instead of hanging.
        if (batch.number % 2 == 0)
            m_finishes.finished.wait_for(lock, std::chrono::seconds(10),
                                         [&] { return m_finishes.Has(batch.number + 1); });
        batch.worked = batch.number * 2;
        m_finishes.order.push_back(batch.number);
        m_finishes.finished.notify_all();
    }

private:
    Finishes& m_finishes;
};

TEST(OrderedBatchPool, HandsBatchesBackInTheOrderTheyWereFilled) {
    Finishes finishes;
    std::vector<int> published;
    auto publish = [&](NumberBatch& batch) {
        EXPECT_EQ(batch.worked, batch.number * 2);
        published.push_back(batch.number);
    };
    {
        OrderedBatchPool<NumberBatch, Doubler> pool(
            2, 4, [&] { return std::make_unique<Doubler>(finishes); });
        ASSERT_TRUE(pool.HasThreads());
        for (int number = 0; number < 40; ++number) {
            NumberBatch& batch = pool.Next(publish);
            batch.number = number;
            // No batch number doubles to -1, so a batch published without having passed through
            // Work fails the check in publish.
            batch.worked = -1;
            pool.Submit();
        }
        // The last batch is taken but never submitted: the drain passes it over.
        pool.Next(publish).number = 40;
        pool.Drain(publish);
    }
    std::vector<int> expected;
    for (int number = 0; number < 40; ++number) expected.push_back(number);
    EXPECT_EQ(published, expected);
    EXPECT_NE(finishes.order, expected);
}

TEST(OrderedBatchPool, AThreadWithoutAWorkerHandsItsBatchesBackOutOfMemory) {
    std::vector<bool> outOfMemory;
    {
        OrderedBatchPool<NumberBatch, Doubler> pool(
            1, 2, []() -> std::unique_ptr<Doubler> { throw std::bad_alloc(); });
        auto publish = [&](NumberBatch& batch) { outOfMemory.push_back(batch.outOfMemory); };
        for (int number = 0; number < 3; ++number) {
            pool.Next(publish).number = number;
            pool.Submit();
        }
        pool.Drain(publish);
    }
    EXPECT_EQ(outOfMemory, std::vector<bool>(3, true));
}

}  // namespace
