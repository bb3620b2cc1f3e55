#include <gtest/gtest.h>

#include <string>

#include "filter/LogEngine.h"
#include "filter/RecordingView.h"

namespace {

LogInfo Record(std::u16string_view level, std::u16string_view message) {
    LogInfo r;
    r.m_strLevel = WStr(level);
    r.m_strTag = WStr(u"Tag");
    r.m_strMessage = WStr(message);
    return r;
}

void FillStore(LogEngine& engine, int count, std::u16string_view everyTenth) {
    engine.WriteStore([&](LogStore& store) {
        for (int i = 1; i <= count; ++i)
            store.AppendToAll(
                Record(i % 7 == 0 ? u"E" : u"I", i % 10 == 0 ? everyTenth : u"plain"));
    });
}

class EngineTest : public testing::Test {
protected:
    void SetUp() override { engine.StartRefilterThread(); }
    void Fill(int count, std::u16string_view everyTenth) { FillStore(engine, count, everyTenth); }
    void Pass() {
        const size_t before = view.Passes();
        engine.RequestRefilter();
        ASSERT_TRUE(view.WaitForPassAfter(before, engine));
    }
    std::vector<int64_t> Counts() {
        std::vector<int64_t> counts;
        for (const auto& c : view.Calls())
            if (c.what == "count") counts.push_back(c.value);
        return counts;
    }
    std::vector<std::string> Statuses() {
        std::vector<std::string> texts;
        for (const auto& c : view.Calls())
            if (c.what.rfind("status:", 0) == 0) texts.push_back(c.what.substr(7));
        return texts;
    }

    RecordingView view;
    LogEngine engine{view};
};

TEST_F(EngineTest, WithoutFilterTheListShowsAllRecords) {
    Fill(100, u"timeout");
    Pass();
    EXPECT_EQ(view.Displayed(), &engine.m_allLogs);
    EXPECT_EQ(Counts(), (std::vector<int64_t>{100}));
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"Complete"}));
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 0);
    EXPECT_FALSE(engine.IsPassPending());
}

TEST_F(EngineTest, FirstScreenfulIsPublishedMatchByMatchThenTheFinalCount) {
    Fill(1000, u"timeout");  // 100 matches
    view.m_nRowHeight = 16;
    view.m_nListHeight = 80;  // five rows fit
    engine.m_criteria.SetWordFind(WStr(u"timeout"));
    Pass();
    EXPECT_EQ(view.Displayed(), &engine.m_shownLogs);
    EXPECT_EQ(Counts(), (std::vector<int64_t>{1, 2, 3, 4, 5, 100}));
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"Parsing...", "Complete"}));
    LogInfo row;
    LineIndex line(0);
    ASSERT_TRUE(engine.GetRow(engine.m_shownLogs, 99, row, line));
    EXPECT_EQ(line, LineIndex(999));
    // Error lines that pass land in the shown error map under their line index.
    EXPECT_EQ(engine.m_shownErrors.GetCount(), engine.m_allErrors.GetCount() / 10);
    RowIndex errorRow(-1);
    EXPECT_TRUE(engine.m_shownErrors.Lookup(LineIndex(69), errorRow));
    EXPECT_EQ(errorRow, RowIndex(6));
}

TEST_F(EngineTest, NothingMatchesShowsNoRows) {
    Fill(50, u"x");
    engine.m_criteria.SetWordFind(WStr(u"|"));
    Pass();
    EXPECT_EQ(Counts(), (std::vector<int64_t>{0}));
    EXPECT_EQ(Statuses().back(), "Complete");
}

TEST_F(EngineTest, BookmarksCarryIntoTheShownMap) {
    Fill(100, u"timeout");
    engine.SetBookmarkFlag(LineIndex(19), true, RowIndex(19));
    engine.SetBookmarkFlag(LineIndex(20), true, RowIndex(20));
    engine.SetBookmarkFlag(LineIndex(100), true, RowIndex(0));  // outside the store: nothing
    EXPECT_TRUE(engine.m_shownBookmarks.IsEmpty());             // no filter active
    engine.m_criteria.SetWordFind(WStr(u"timeout"));
    Pass();
    EXPECT_EQ(engine.m_shownBookmarks, (IntMap{{LineIndex(19), RowIndex(1)}}));
    EXPECT_EQ(engine.m_allBookmarks,
              (IntMap{{LineIndex(19), RowIndex(19)}, {LineIndex(20), RowIndex(20)}}));
    engine.SetBookmarkFlag(LineIndex(19), false, RowIndex(1));
    EXPECT_TRUE(engine.m_shownBookmarks.IsEmpty());
    EXPECT_EQ(engine.m_allBookmarks, (IntMap{{LineIndex(20), RowIndex(20)}}));
    engine.m_criteria.SetWordFind(WStr());
    engine.m_criteria.SetBookmarkOnly(true);
    Pass();
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 1);
    LogInfo row;
    LineIndex line(0);
    ASSERT_TRUE(engine.GetRow(engine.m_shownLogs, 0, row, line));
    EXPECT_EQ(line, LineIndex(20));
}

TEST(EngineFollow, AFollowerThatStoodAsideGetsTheLastRowSelectedOnce) {
    RecordingView view;
    LogEngine engine(view);
    FillStore(engine, 10, u"x");
    EXPECT_FALSE(engine.DeferFollowToPass()) << "no pass pending";
    engine.PublishFollowedRows();
    EXPECT_EQ(view.Displayed(), &engine.m_allLogs);
    engine.m_criteria.SetWordFind(u"x");
    engine.RequestRefilter();  // the worker is not running yet: the pass stays pending
    EXPECT_TRUE(engine.DeferFollowToPass());
    engine.StartRefilterThread();
    ASSERT_TRUE(view.WaitForPassAfter(0, engine));
    const size_t before = view.Passes();
    engine.RequestRefilter();
    ASSERT_TRUE(view.WaitForPassAfter(before, engine));
    size_t lasts = 0;
    for (const auto& c : view.Calls()) lasts += c.what == "last";
    EXPECT_EQ(lasts, 1u);
    engine.PublishFollowedRows();
    EXPECT_EQ(view.Displayed(), &engine.m_shownLogs);
    EXPECT_EQ(view.Calls().back().what, "follow");
    EXPECT_EQ(view.Calls().back().value, 1);
}

TEST_F(EngineTest, AppendLogShowsPassingRecordsWhenFiltered) {
    engine.AppendLog(Record(u"I", u"timeout"));
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 0);  // no filter: the list shows m_allLogs
    engine.m_criteria.SetWordFind(WStr(u"timeout"));
    engine.AppendLog(Record(u"E", u"a timeout"));
    engine.AppendLog(Record(u"I", u"other"));
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 1);
    EXPECT_EQ(engine.m_shownErrors, (IntMap{{LineIndex(1), RowIndex(0)}}));
    engine.m_criteria.SetBookmarkOnly(true);
    engine.AppendLog(Record(u"I", u"timeout"));
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 1);
    EXPECT_EQ(engine.m_allLogs.GetSize(), 4);
}

TEST_F(EngineTest, ClearEmptiesViewAndStore) {
    Fill(10, u"x");
    engine.SetBookmarkFlag(LineIndex(1), true, RowIndex(1));
    engine.ClearLogs();
    EXPECT_EQ(engine.m_allLogs.GetSize(), 0);
    EXPECT_TRUE(engine.m_allBookmarks.IsEmpty());
    EXPECT_TRUE(engine.m_allErrors.IsEmpty());
    EXPECT_EQ(view.Calls().front().what, "delete");
}

}  // namespace
