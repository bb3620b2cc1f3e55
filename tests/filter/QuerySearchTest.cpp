/*
 * Checks the search that counts a query's matches over the rows of a log and steps from one match
 * to the next. The fixture writes a log to a temporary directory, loads it into an engine and
 * starts the search on the engine's rows. The search finishes in its own time, so a test polls
 * GetCount until bDone before it reads a result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "filter/LogEngine.h"
#include "filter/QuerySearch.h"
#include "filter/RecordingView.h"

namespace {

// Waits for `done` with a deadline.
template <class Done>
bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is asked before the clock, so work that is done counts even when the deadline
    // has just passed.
    while (!done())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::yield();
    return true;
}

class QuerySearchTest : public testing::Test {
protected:
    void Load(int rows) {
        std::string text;
        for (int i = 0; i < rows; ++i)
            text += "01-01 10:00:00.000 " + std::string(i % 3 ? "I" : "E") + "/Tag(  1): line " +
                    std::to_string(i) + "\n";
        engine.LoadLogFile(WStr::FromUtf8(dir.Write("a.log", text)));
    }
    std::shared_ptr<const Query> Parse(const char16_t* text) {
        return std::make_shared<const Query>(Query::Parse(text, true));
    }

    // The order of these members matters: the engine takes the view, and the search takes the
    // engine and raises progress through this. Being declared last, the search is destroyed first,
    // while what it uses still exists.
    RecordingView view;
    LogEngine engine{view};
    TempDir dir;
    std::atomic<int> progress{0};
    // Two threads, so that a batch's halves are joined in order.
    QuerySearch search{engine, [this](uint64_t) { ++progress; }, 2};
};

TEST_F(QuerySearchTest, CountsTheMatchesAndFindsTheNextOneEitherWayWithWrap) {
    Load(10);
    search.Start(Parse(u"level:E"), engine.m_allLogs);
    ASSERT_TRUE(WaitFor([&] { return search.GetCount().bDone; }));
    EXPECT_EQ(search.GetCount().matches, 4);  // rows 0, 3, 6, 9
    EXPECT_TRUE(search.IsMatch(6));
    EXPECT_FALSE(search.IsMatch(7));
    EXPECT_EQ(search.MatchAtOrAfter(4), 6);
    EXPECT_EQ(search.MatchesBefore(6), 2);
    // Starts as true, so that the first NextMatch has to write false and not merely leave it
    // alone.
    bool wrapped = true;
    EXPECT_EQ(search.NextMatch(3, true, wrapped), 6);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(search.NextMatch(9, true, wrapped), 0);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(search.NextMatch(3, false, wrapped), 0);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(search.NextMatch(0, false, wrapped), 9);
    EXPECT_TRUE(wrapped);
    search.Clear();
    EXPECT_EQ(search.GetCount().matches, 0);
    EXPECT_EQ(search.NextMatch(3, true, wrapped), -1);
}

TEST_F(QuerySearchTest, ANewSearchReplacesTheOneRunningAndTellsItsEnd) {
    Load(3 * QuerySearch::kBatchRows);
    const uint64_t first = search.Start(Parse(u"line"), engine.m_allLogs);
    const uint64_t second = search.Start(Parse(u"\"line 7\""), engine.m_allLogs);
    EXPECT_GT(second, first);
    // Waits for a callback as well as for the count, since the two need not show at the same
    // moment.
    ASSERT_TRUE(WaitFor([&] { return search.GetCount().bDone && progress > 0; }));
    const QuerySearch::Count count = search.GetCount();
    EXPECT_EQ(count.generation, second);
    // "line 7", "line 7x", ... "line 7xxxx", below 196608.
    EXPECT_EQ(count.matches, 1 + 10 + 100 + 1000 + 10000);
}

}  // namespace
