/*
 * Checks how a capture gets its file name and folder, and the exact text of its adb commands and
 * gap notes. The file tests call CreateCaptureFile on a real temporary folder, so taken names, two
 * threads at once and a missing folder are met on disk. Commands are compared as whole strings and
 * never run. TZ, HOME and XDG_DATA_HOME belong to the whole process, so the objects that set them
 * must live as long as the calls that depend on them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CaptureFixture.h"
#include "capture/CaptureNames.h"
#include "platform/ProgramDir.h"

namespace {

// 14:15:02 on 23 September 2011, UTC.
constexpr std::time_t kSomeTime = 1316787302;

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

// Makes local time UTC, so that kSomeTime formats as 14:15:02 in whatever zone the machine runs.
class UtcZone {
public:
    // The member has set TZ before this body runs; tzset then makes the C library take it up.
    UtcZone() : m_tz("TZ", "UTC") { ::tzset(); }
    ~UtcZone() { ::tzset(); }

private:
    ScopedEnv m_tz;
};

TEST(CaptureNames, FileNameCarriesLocalTimeAndNeverTakesAnExistingFile) {
    const UtcZone utc;
    const TempDir dir;
    const WStr stamp = FormatTimeStamp(kSomeTime);
    EXPECT_EQ(stamp.ToUtf8(), "20110923_141502");
    const std::string first = dir.Path("Nimbrel_ADB_20110923_141502.txt");
    const auto created = [](const std::string& folder, const WStr& stamp) {
        const CreatedFile file = CreateCaptureFile(folder, stamp);
        EXPECT_EQ(file.error, 0);
        return file.path;
    };
    EXPECT_EQ(created(dir.Path(""), stamp), first) << "a trailing slash is not doubled";
    EXPECT_EQ(ReadAll(first), "") << "created empty";

    // Captures started within one second; a link that leads nowhere is taken too.
    dir.Write("Nimbrel_ADB_20110923_141502_2.txt", "second");
    ::symlink(dir.Path("nowhere").c_str(), dir.Path("Nimbrel_ADB_20110923_141502_3.txt").c_str());
    // Here the folder comes without its trailing slash. The plain name, _2 and _3 are taken, so
    // the next free number is 4.
    EXPECT_EQ(created(dir.Path("").substr(0, dir.Path("").size() - 1), stamp),
              dir.Path("Nimbrel_ADB_20110923_141502_4.txt"));
    EXPECT_EQ(ReadAll(dir.Path("Nimbrel_ADB_20110923_141502_2.txt")), "second");
    // Creating through the dangling link would have made its target.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("nowhere")));

    // A time that cannot be converted leaves the stamp empty.
    EXPECT_TRUE(FormatTimeStamp(std::time_t(INT64_MAX)).empty());
    // An empty stamp still gives a usable name, only with nothing between the prefix and ".txt".
    EXPECT_EQ(created(dir.Path(""), WStr()), dir.Path("Nimbrel_ADB_.txt"));
}

TEST(CaptureNames, CapturesStartedAtOnceEachGetAFileOfTheirOwn) {
    const TempDir dir;
    std::vector<std::string> paths[2];
    {
        // Each thread fills a vector of its own, and the jthread joins at the end of this block,
        // so both are complete before they are compared.
        std::jthread other([&] {
            for (int i = 0; i < 50; ++i)
                paths[0].push_back(CreateCaptureFile(dir.Path(""), WStr(u"1")).path);
        });
        for (int i = 0; i < 50; ++i)
            paths[1].push_back(CreateCaptureFile(dir.Path(""), WStr(u"1")).path);
    }
    std::set<std::string> distinct(paths[0].begin(), paths[0].end());
    distinct.insert(paths[1].begin(), paths[1].end());
    // Two threads with 50 calls each share one stamp; a path handed out twice would merge in the
    // set and leave fewer than 100.
    EXPECT_EQ(distinct.size(), 100u);
}

TEST(CaptureNames, AFolderThatCannotBeWrittenGivesTheFirstNameAndTheError) {
    const TempDir dir;
    const CreatedFile file = CreateCaptureFile(dir.Path("missing"), WStr(u"1"));
    EXPECT_EQ(file.path, dir.Path("missing/Nimbrel_ADB_1.txt"));
    EXPECT_EQ(file.error, ENOENT);
}

TEST(CaptureNames, InstalledProgramsCaptureIntoTheUsersDataFolder) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        EXPECT_TRUE(IsInstalledProgramDir(dir)) << dir;
    // The match is exact: neither the parent of an installed folder nor a folder below it counts.
    for (const char* dir : {"/usr", "/usr/bin/x", "/home/me/pellucor/build/src/app", ""})
        EXPECT_FALSE(IsInstalledProgramDir(dir)) << dir;
    // A test program lives in its build folder, which it may write.
    EXPECT_EQ(ChooseCaptureDir(), GetProgramDir());

    const TempDir dir;
    const ScopedEnv home("HOME", dir.Path("home"));
    const struct {
        const char* name;
        std::optional<std::string> dataHome;
        std::string folder;
    } cases[] = {
        {"XDG_DATA_HOME", dir.Path("data"), dir.Path("data/pellucor/captures")},
        {"unset", std::nullopt, dir.Path("home/.local/share/pellucor/captures")},
        {"not absolute", "relative/data", dir.Path("home/.local/share/pellucor/captures")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so a value set for one case is undone before the next.
        std::optional<ScopedEnv> dataHome;
        if (c.dataHome)
            dataHome.emplace("XDG_DATA_HOME", *c.dataHome);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(UserCaptureDir(), c.folder);
    }
}

TEST(CaptureNames, CommandsQuoteWhatTheyInsert) {
    EXPECT_EQ(MakeCaptureCommand("/tmp/Nimbrel_ADB_1.txt", ""),
              "exec adb logcat -v time >> \"/tmp/Nimbrel_ADB_1.txt\" 2>&1");
    // A dollar sign is escaped because the shell expands it even inside double quotes.
    EXPECT_EQ(MakeCaptureCommand("/a b/$x.txt", "emulator-5554"),
              "exec adb -s \"emulator-5554\" logcat -v time >> \"/a b/\\$x.txt\" 2>&1");
    EXPECT_EQ(MakeResumeCommand("R$58", "12-15 08:00:11.000"),
              "exec adb -s \"R\\$58\" logcat -v time -T \"12-15 08:00:11.000\"");
    // Without a time there is no -T, just as an empty serial above leaves out -s.
    EXPECT_EQ(MakeResumeCommand("R58", ""), "exec adb -s \"R58\" logcat -v time");
}

TEST(CaptureNames, AGapIsTheDeviceAndTheTimesItWentAndCameBack) {
    const UtcZone utc;
    const std::string gap = DescribeGap("R58M40ABCDE", kSomeTime, kSomeTime + 8);
    EXPECT_EQ(gap, "device R58M40ABCDE gone 14:15:02, back 14:15:10");
    EXPECT_EQ(MakeGapDivider(gap), "--------- device R58M40ABCDE gone 14:15:02, back 14:15:10\n");
}

}  // namespace
