#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProcessFixture.h"
#include "TestSupport.h"
#include "filter/LogEngine.h"
#include "filter/RecordingView.h"
#include "log/LogBytes.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"

namespace {

class QueryFilterTest : public testing::Test {
protected:
    void SetUp() override {
        engine.StartRefilterThread();
        engine.LoadLogFile(WStr::FromUtf8(dir.Write("app.log", kProcessLog)));
    }
    std::vector<int> ShownAfterPass(const char16_t* query) {
        engine.m_criteria.SetQuery(std::make_shared<const Query>(Query::Parse(query, true)));
        const size_t before = view.Passes();
        engine.RequestRefilter();
        EXPECT_TRUE(view.WaitForPassAfter(before, engine));
        std::vector<int> lines;
        const LogRows& rows = engine.DisplayedRows();
        engine.ReadRows([&] {
            for (int32_t i = 0; i < rows.GetSize(); ++i) lines.push_back(rows.LineIndexAt(i) + 1);
        });
        return lines;
    }

    RecordingView view;
    LogEngine engine{view};
    TempDir dir;
};

TEST_F(QueryFilterTest, APassKnowsTheNamesCrashesAndLastTimestampOfTheWholeLog) {
    // The old app is named only by its crash, after its first line.
    EXPECT_EQ(ShownAfterPass(u"package:org.old.app"), (std::vector<int>{4, 5, 6}));
    // The last line says 10:00:02.100; the banners have no time.
    EXPECT_EQ(ShownAfterPass(u"age:1s"), (std::vector<int>{13, 14, 15, 16, 18, 20}));
    EXPECT_EQ(ShownAfterPass(u"time:10:00:00.3..10:00:00.4 -level:E"), (std::vector<int>{4}));
    // The crash detector's blocks, as the load found them.
    EXPECT_EQ(ShownAfterPass(u"is:crash"), (std::vector<int>{5, 6}));
}

TEST_F(QueryFilterTest, TheQueryIsOneMoreCriterionBesideTheBoxes) {
    engine.m_criteria.SetTagShow(WStr(u"AndroidRuntime|ActivityManager"));
    EXPECT_EQ(ShownAfterPass(u"pid:1600 | died"), (std::vector<int>{5, 6, 7}));
    engine.m_criteria.SetTagShow(WStr());
    // An invalid or empty query applies nothing: with no box set, no filter is in force.
    for (const char16_t* none : {u"colour:red", u"", u"tag:\"open"}) {
        EXPECT_EQ(ShownAfterPass(none).size(), 20u);
        EXPECT_FALSE(engine.m_criteria.IsFilterActive());
    }
}

TEST_F(QueryFilterTest, ACaptureLineIsJudgedAsItArrives) {
    engine.m_criteria.SetQuery(
        std::make_shared<const Query>(Query::Parse(u"level:E package:org.old.app age:1s", true)));
    engine.ClearLogs();
    engine.m_bRefilterOnNaming = false;
    StrArena arena;
    LineDecoder decoder(kCodePageUtf8, false);
    const std::string_view text = kProcessLog;
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        LineFacts facts;
        engine.AppendLog(ParseLogBytes(text.substr(start, end - start), decoder, arena, &facts),
                         &facts);
    }
    std::vector<int> lines;
    const LogRows& rows = engine.DisplayedRows();
    engine.ReadRows([&] {
        for (int32_t i = 0; i < rows.GetSize(); ++i) lines.push_back(rows.LineIndexAt(i) + 1);
    });
    // Each line is the newest as it comes; its crash names the app from the crash's second
    // line on.
    EXPECT_EQ(lines, (std::vector<int>{6}));
}

}  // namespace
