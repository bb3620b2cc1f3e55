// Runs the store, the refilter worker, AppendLog and readers together; built under
// ThreadSanitizer by the test script, so a data race fails it as well as a broken invariant.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>

#include "filter/LogEngine.h"
#include "filter/RecordingView.h"

namespace {

const char16_t* const kLevels[] = {u"V", u"D", u"I", u"W", u"E", u"ERROR", u"F"};
// Covers the empty search, single words, an alternation and a bare separator.
const char16_t* const kWords[] = {u"", u"timeout", u"a", u"net|disk", u"|", u"x"};
const char16_t* const kMessages[] = {u"net timeout", u"disk full", u"all good", u"a b c"};

// The pid carries the number the record was appended as, so that the store's order shows.
LogInfo MakeRecord(int32_t line) {
    LogInfo r;
    r.m_strPid = WStr::FromUtf8(std::to_string(line));
    r.m_strLevel = WStr(kLevels[line % 7]);
    r.m_strTag = WStr(line % 3 ? u"Net" : u"Disk");
    r.m_strMessage = WStr(kMessages[line % 4]);
    return r;
}

// The caller has let every writer end.
void ExpectInvariants(LogEngine& engine) {
    const FilterSnapshot criteria = engine.m_criteria.Snapshot();
    const int32_t total = engine.m_allLogs.GetSize();
    // The expected maps and rows are rebuilt from the records one by one, then compared with what
    // the engine kept up incrementally.
    IntMap errors;
    std::vector<int32_t> passing;
    for (int32_t i = 0; i < total; ++i) {
        const LogInfo& r = engine.m_allLogs.At(i);
        ASSERT_EQ(r.m_strPid.ToUtf8(), std::to_string(i + 1));
        if (IsErrorLevel(r.m_strLevel)) errors.SetAt(LineIndex(i), RowIndex(i));
        if (criteria.PassesFilter(r, i)) passing.push_back(i);
    }
    EXPECT_EQ(engine.m_allErrors, errors);
    // The shown rows are compared only while a filter is active.
    if (!criteria.IsFilterActive()) return;
    std::vector<int32_t> shown;
    IntMap shownErrors, shownBookmarks;
    for (int32_t row = 0; row < engine.m_shownLogs.GetSize(); ++row) {
        const int32_t index = engine.m_shownLogs.LineIndexAt(row);
        // Strictly ascending, so a line that appears twice fails as well as one out of order.
        if (!shown.empty()) {
            ASSERT_LT(shown.back(), index) << "rows out of order or repeated";
        }
        shown.push_back(index);
        const LogInfo& r = engine.m_allLogs.At(index);
        // Shown maps pair the line's index in the whole store with its row in the filtered list,
        // while m_allErrors has the same number on both sides.
        if (IsErrorLevel(r.m_strLevel)) shownErrors.SetAt(LineIndex(index), RowIndex(row));
        if (r.m_bBookmark) shownBookmarks.SetAt(LineIndex(index), RowIndex(row));
    }
    EXPECT_EQ(shown, passing);
    EXPECT_EQ(engine.m_shownErrors, shownErrors);
    EXPECT_EQ(engine.m_shownBookmarks, shownBookmarks);
}

// One thread appends, one reads rows as a painter would, and this one keeps changing criteria,
// asking for passes and toggling bookmarks. Once the writers have ended, a last pass with fixed
// criteria must leave the store and the shown rows consistent.
TEST(RefilterStress, WorkersAppendersAndReadersKeepTheStoreWhole) {
    RecordingView view;
    LogEngine engine(view);
    engine.StartRefilterThread();
    constexpr int32_t kLines = 60000;

    // Cleared by the follower after its last append, which ends the other two loops.
    std::atomic<bool> appending{true};
    std::thread follower([&] {
        for (int32_t line = 1; line <= kLines; ++line) engine.AppendLog(MakeRecord(line));
        appending = false;
    });
    std::thread painter([&] {
        // Fixed seeds repeat the sequence of random numbers, though not the interleaving of the
        // threads.
        std::mt19937 random(7);
        LogInfo row;
        while (appending) {
            const LogRows* rows = view.Displayed();
            // No list has been handed to the view until the engine first calls SetDisplayedLogs.
            if (!rows) rows = &engine.m_allLogs;
            const int32_t size = rows->GetSize();
            // The size test also keeps the modulo from dividing by zero while the store or list is
            // empty.
            for (int i = 0; i < 60 && size > 0; ++i)
                engine.GetRow(*rows, static_cast<int32_t>(random() % size), row);
            engine.CopyMap(engine.m_shownBookmarks);
        }
    });
    std::mt19937 random(11);
    while (appending) {
        engine.m_criteria.SetWordFind(WStr(kWords[random() % 6]));
        // Half the time all levels, otherwise a mask from 0 to 31, where 0 selects none.
        engine.m_criteria.m_nLevelMask =
            random() % 2 ? kAllLevels : static_cast<int32_t>(random() % 32);
        engine.m_criteria.SetBookmarkOnly(random() % 10 == 0);
        engine.RequestRefilter();
        const int32_t size = engine.m_allLogs.GetSize();
        for (int i = 0; i < 20 && size > 0; ++i) {
            const auto line = static_cast<int32_t>(random() % size);
            engine.SetBookmarkFlag(LineIndex(line), random() % 2, RowIndex(line));
        }
    }
    // Both threads must have ended before the final criteria are set, so that the checks below
    // meet a store nobody appends to.
    follower.join();
    painter.join();

    // Two of the four messages contain one of these words, so the last pass both keeps and drops
    // records.
    engine.m_criteria.SetWordFind(WStr(u"timeout|full"));
    engine.m_criteria.m_nLevelMask = 2 | 8 | 16;
    engine.m_criteria.SetBookmarkOnly(false);
    // Read before the request; read after it, a quick pass could already be counted and the wait
    // would miss it.
    const size_t passes = view.Passes();
    engine.RequestRefilter();
    // A pass cut short by the request ends first; the wait is for the one after it.
    ASSERT_TRUE(view.WaitForPassAfter(passes, engine, std::chrono::seconds(30)));
    EXPECT_EQ(engine.m_allLogs.GetSize(), kLines);
    engine.ReadRows([&] { ExpectInvariants(engine); });
}

TEST(RefilterStress, StoppingTheWorkerCutsARunningPassShort) {
    RecordingView view;
    LogEngine engine(view);
    // Filled before the worker starts, with enough records that the pass is still running when the
    // stop comes.
    engine.WriteStore([](LogStore& store) {
        for (int32_t line = 1; line <= 1000000; ++line) store.AppendToAll(MakeRecord(line));
    });
    engine.StartRefilterThread();
    // Matches no message, so the pass has to go through the records without a result.
    engine.m_criteria.SetWordFind(WStr(u"no such word in any message"));
    engine.RequestRefilter();
    // A filtered pass says so as it starts matching.
    ASSERT_TRUE(view.WaitForCalls([](const std::vector<RecordingView::Call>& calls) {
        return std::any_of(calls.begin(), calls.end(), [](const RecordingView::Call& call) {
            return call.what == "status:Parsing...";
        });
    }));
    // Confirms that the pass had not ended by itself, as the stop would then prove nothing.
    ASSERT_TRUE(engine.IsPassPending());
    // Run on another thread so that the wait can be timed; the future's destructor still blocks
    // until the stop has returned, before the engine is destroyed.
    auto stopped = std::async(std::launch::async, [&] { engine.StopRefilterThread(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(1)), std::future_status::ready);
}

}  // namespace
