/*
 * Checks the two steps that let a capture go on after a gap without repeating lines.
 * ReadResumePoint takes from the file the last time and the whole lines that carry it;
 * SeenLineFilter then drops those lines from what a new logcat run sends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureFixture.h"
#include "capture/CaptureResume.h"

namespace {

using Strings = std::vector<std::string>;

// Gives no line end, so that each case can add "\n" or "\r\n" or leave the line cut.
std::string At(const std::string& time, const std::string& message) {
    return "12-15 08:00:" + time + " I/Tag( 100): " + message;
}

TEST(ReadResumePoint, TakesTheLastTimeAndEveryWholeLineOfIt) {
    const struct {
        const char* name;
        std::string file;
        std::string since;
        Strings seen;
        bool endsInLine;
    } cases[] = {
        {"an empty file", "", "", {}, false},
        {"no line with a time", "- waiting for device -\n", "", {}, false},
        {"the lines of the last time",
         At("10.000", "a") + "\n" + At("11.000", "b") + "\n" + At("11.000", "c") + "\n",
         "12-15 08:00:11.000",
         {At("11.000", "c"), At("11.000", "b")},
         false},
        {"lines without a time between them and after",
         At("11.000", "b") + "\n--------- beginning of main\n" + At("11.000", "c") +
             "\r\nerror: closed\n",
         "12-15 08:00:11.000",
         {At("11.000", "c"), At("11.000", "b")},
         false},
        {"a line cut by the gap is not seen",
         At("11.000", "b") + "\n" + At("12.000", "cu"),
         "12-15 08:00:11.000",
         {At("11.000", "b")},
         true},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ResumePoint point = ReadResumePoint(dir.Write("capture.txt", c.file));
        EXPECT_EQ(point.since, c.since);
        // The order counts: the newest line comes first, so "c" stands before "b".
        EXPECT_EQ(point.seen, c.seen);
        EXPECT_EQ(point.endsInLine, c.endsInLine);
    }
}

TEST(SeenLineFilter, DropsWhatWasSeenAtTheResumeTimeAndNothingElse) {
    // The same line stands here twice because each entry drops one incoming line: the first case
    // loses both copies of "b". In the second, one entry is still unused, yet the "b" after the
    // 12.000 line is kept.
    const ResumePoint point{"12-15 08:00:11.000", {At("11.000", "b"), At("11.000", "b")}, false};
    const struct {
        const char* name;
        Strings writes;  // as adb wrote them, cut anywhere
        std::string kept;
    } cases[] = {
        {"seen lines, then new ones",
         {At("11.000", "b") + "\n" + At("11.000", "b") + "\n" + At("11.000", "new") + "\n" +
          At("12.000", "later") + "\n"},
         At("11.000", "new") + "\n" + At("12.000", "later") + "\n"},
        {"a seen line once, the same text again is new",
         {At("11.000", "b") + "\n" + At("12.000", "x") + "\n" + At("11.000", "b") + "\n"},
         At("12.000", "x") + "\n" + At("11.000", "b") + "\n"},
        {"logcat's own lines stay, cut writes join",
         {"--------- beginning of main\n" + At("11.000", "b").substr(0, 9),
          At("11.000", "b").substr(9) + "\r\n" + At("13.0", "")},
         "--------- beginning of main\n" + At("13.0", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A filter uses up its entries as it drops lines, so each case starts with a new one.
        SeenLineFilter filter(point);
        std::string out;
        for (const std::string& bytes : c.writes) filter.Filter(bytes, out);
        // The third case ends in a line without a line end; after the last write, Flush puts out
        // whatever is still held.
        filter.Flush(out);
        EXPECT_EQ(out, c.kept);
    }
}

}  // namespace
