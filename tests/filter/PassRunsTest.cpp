// The runs a pass hands over: what the helper threads work out for each match, and the first
// screenful published across the runs of several blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/PassMatcher.h"
#include "filter/RecordingView.h"

namespace {

// Picked by line % 8; E comes in two spellings, and the last record of each eight has no level.
const char16_t* const kLevels[] = {u"V", u"D", u"I", u"W", u"E", u"ERROR", u"F", u""};

LogInfo MakeRecord(int32_t line) {
    LogInfo r;
    r.m_strLevel = WStr(kLevels[line % 8]);
    r.m_strTag = WStr(line % 3 ? u"Net" : u"Disk");
    r.m_strMessage = WStr(line % 5 ? u"fine" : u"a timeout");
    return r;
}

struct Criteria {
    const char* name;
    int32_t levels;
    const char16_t* find;
    bool bookmarkOnly;
};

TEST(PassRuns, CarryTheMarksOfTheirLinesAndPassWhatTheFilterPasses) {
    constexpr int32_t kRecords = 3 * PassMatcher::kBlockRecords + 77;
    LogStore store;
    for (int32_t line = 0; line < kRecords; ++line) store.AppendToAll(MakeRecord(line));
    // 97 shares no factor with 8, so the bookmarks fall on records of every level in turn.
    for (int32_t line = 0; line < kRecords; line += 97)
        store.SetRecordBookmark(LineIndex(line), true, RowIndex(line), false);
    const Criteria cases[] = {
        {"levels W+E", 8 | 16, u"", false},
        {"no level", 0, u"", false},
        {"Find", kAllLevels, u"timeout", false},
        {"level E and Find", 16, u"timeout", false},
        {"bookmarks only, whatever the levels", 1, u"", true},
    };
    for (const Criteria& c : cases)
        for (const int helpers : {0, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(helpers) + " helpers");
            FilterCriteria criteria;
            criteria.m_nLevelMask = c.levels;
            criteria.SetWordFind(WStr(c.find));
            criteria.SetBookmarkOnly(c.bookmarkOnly);
            const FilterSnapshot snapshot = criteria.Snapshot();
            std::vector<int32_t> expected, got;
            // The expected lines come from asking the filter about one record at a time, so the
            // matcher is held to the same answers with and without helpers.
            for (int32_t line = 0; line < kRecords; ++line)
                if (snapshot.PassesFilter(store.m_allLogs.At(line), line)) expected.push_back(line);
            int32_t wrongMarks = 0;
            const PassMatcher::OnRun take = [&](const ShownRun& run) {
                std::vector<int32_t> errors, bookmarks;
                for (size_t place = 0; place < run.lines.size(); ++place) {
                    const LogInfo& record = store.m_allLogs.At(run.lines[place]);
                    if (IsErrorLevel(record.m_strLevel)) errors.push_back(int32_t(place));
                    if (record.m_bBookmark) bookmarks.push_back(int32_t(place));
                }
                wrongMarks += run.errors != errors || run.bookmarks != bookmarks;
                got.insert(got.end(), run.lines.begin(), run.lines.end());
            };
            const PassMatcher matcher(store.m_allLogs, snapshot, [] { return false; });
            EXPECT_TRUE(matcher.Run(kRecords, take, helpers));
            EXPECT_EQ(got, expected);
            EXPECT_EQ(wrongMarks, 0);
        }
}

TEST(PassRuns, TheFirstScreenfulGrowsMatchByMatchAcrossTheRunsOfSeveralBlocks) {
    RecordingView view;
    view.m_nListHeight = 5 * view.m_nRowHeight;
    LogEngine engine(view);
    engine.m_nHelperThreads = 2;
    // Two matches in the first block, then one every tenth record.
    constexpr int32_t kRecords = 3 * PassMatcher::kBlockRecords;
    // Counted while filling, because the number of matches depends on the block size.
    int32_t matches = 0;
    engine.WriteStore([&](LogStore& store) {
        for (int32_t line = 0; line < kRecords; ++line) {
            const bool match =
                line == 7 || line == 9000 || (line >= PassMatcher::kBlockRecords && line % 10 == 0);
            LogInfo r;
            r.m_strLevel = WStr(line % 2 ? u"E" : u"I");
            r.m_strMessage = WStr(match ? u"timeout" : u"plain");
            store.AppendToAll(r);
            matches += match;
        }
    });
    engine.StartRefilterThread();
    engine.m_criteria.SetWordFind(WStr(u"timeout"));
    engine.RequestRefilter();
    ASSERT_TRUE(view.WaitForPassAfter(0, engine));
    std::vector<int64_t> counts;
    for (const auto& call : view.Calls())
        if (call.what == "count") counts.push_back(call.value);
    // The first block supplies counts 1 and 2; 3 to 5 must come from a later run, so the screenful
    // carries on over the block boundary before the final total.
    EXPECT_EQ(counts, (std::vector<int64_t>{1, 2, 3, 4, 5, matches}));
    RowIndex row(-1);
    ASSERT_TRUE(engine.m_shownErrors.Lookup(LineIndex(7), row));
    EXPECT_EQ(row, RowIndex(0));
    EXPECT_EQ(engine.m_shownErrors.GetCount(), 1u);  // the tenth records are even
    EXPECT_EQ(engine.m_shownLogs.LineIndexAt(2), (PassMatcher::kBlockRecords + 9) / 10 * 10);
}

}  // namespace
