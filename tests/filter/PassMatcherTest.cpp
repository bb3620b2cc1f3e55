/*
 * Checks that PassMatcher hands over the matching line indexes in order, whatever the number of
 * helper threads, and that a stopped pass hands over only a leading part of them. The fixture
 * fills a store and works out the expected lines by the same arithmetic that chose the messages.
 * RunEach flattens the runs into single indexes for comparison.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "filter/PassMatcher.h"

namespace {

// Runs `matcher` over the first `count` records and calls `onMatch` for each passing index.
bool RunEach(const PassMatcher& matcher, int32_t count, const std::function<void(int32_t)>& onMatch,
             int helpers) {
    return matcher.Run(
        count,
        [&](const ShownRun& run) {
            for (const int32_t line : run.lines) onMatch(line);
        },
        helpers);
}

class PassMatcherTest : public testing::Test {
protected:
    void SetUp() override {
        for (int32_t i = 0; i < kRecords; ++i) {
            LogInfo r;
            r.m_strMessage = WStr(i % 3 == 0 || i % 1000 < 5 ? u"a timeout" : u"fine");
            store.AppendToAll(r);
        }
        criteria.SetWordFind(WStr(u"timeout"));
        for (int32_t i = 0; i < kRecords; ++i)
            if (i % 3 == 0 || i % 1000 < 5) expected.push_back(i);
    }
    // The odd 123 records leave a last block that is not full.
    static constexpr int32_t kRecords = 5 * PassMatcher::kBlockRecords + 123;
    LogStore store;
    FilterCriteria criteria;
    std::vector<int32_t> expected;
};

TEST_F(PassMatcherTest, HandsOverEveryMatchInLineOrder) {
    const FilterSnapshot snapshot = criteria.Snapshot();
    for (int helpers : {0, 1, 3}) {
        std::vector<int32_t> got;
        const PassMatcher matcher(store.m_allLogs, snapshot, [] { return false; });
        EXPECT_TRUE(RunEach(
            matcher, kRecords, [&](int32_t i) { got.push_back(i); }, helpers));
        EXPECT_EQ(got, expected) << helpers << " helpers";
    }
    std::vector<int32_t> none;
    const PassMatcher matcher(store.m_allLogs, snapshot, [] { return false; });
    // A pass over no records is complete, not cut, so Run returns true.
    EXPECT_TRUE(RunEach(
        matcher, 0, [&](int32_t i) { none.push_back(i); }, 1));
    EXPECT_TRUE(none.empty());
}

TEST_F(PassMatcherTest, ACutPassHandsOverAPrefixOfTheMatches) {
    const FilterSnapshot snapshot = criteria.Snapshot();
    for (int cutAfter : {0, 10, 100, 300}) {
        // Atomic because helper threads may ask too. With cutAfter at 10, the first ten looks say
        // go on and each later one says stop.
        std::atomic<int> looks{0};
        std::vector<int32_t> got;
        const PassMatcher matcher(store.m_allLogs, snapshot,
                                  [&] { return looks.fetch_add(1) >= cutAfter; });
        EXPECT_FALSE(RunEach(
            matcher, kRecords, [&](int32_t i) { got.push_back(i); }, 2));
        // Must come before std::equal, which would read past the end of expected if got were
        // longer.
        ASSERT_LE(got.size(), expected.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin())) << cutAfter;
    }
}

}  // namespace
