#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "CaptureFixture.h"
#include "capture/CaptureNames.h"
#include "platform/ProgramDir.h"

namespace {

// 14:15:02 on 23 September 2011, UTC.
constexpr std::time_t kSomeTime = 1316787302;

class UtcZone {
public:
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
    EXPECT_EQ(MakeCaptureFilePath(dir.Path(""), stamp), first) << "a trailing slash is not doubled";
    EXPECT_EQ(MakeCaptureFilePath(dir.Path("").substr(0, dir.Path("").size() - 1), stamp), first);

    // Captures started within one second.
    dir.Write("Nimbrel_ADB_20110923_141502.txt", "first");
    EXPECT_EQ(MakeCaptureFilePath(dir.Path(""), stamp),
              dir.Path("Nimbrel_ADB_20110923_141502_2.txt"));
    dir.Write("Nimbrel_ADB_20110923_141502_2.txt", "second");
    EXPECT_EQ(MakeCaptureFilePath(dir.Path(""), stamp),
              dir.Path("Nimbrel_ADB_20110923_141502_3.txt"));

    // A time that cannot be converted leaves the stamp empty.
    EXPECT_TRUE(FormatTimeStamp(std::time_t(INT64_MAX)).empty());
    EXPECT_EQ(MakeCaptureFilePath("/x", WStr()), "/x/Nimbrel_ADB_.txt");
}

TEST(CaptureNames, InstalledProgramsCaptureIntoTheWorkingDirectory) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        EXPECT_TRUE(IsInstalledProgramDir(dir)) << dir;
    for (const char* dir : {"/usr", "/usr/bin/x", "/home/me/pellucor/build/src/app", ""})
        EXPECT_FALSE(IsInstalledProgramDir(dir)) << dir;
    // A test program lives in its build folder, which it may write.
    EXPECT_EQ(ChooseCaptureDir(), GetProgramDir());
}

TEST(CaptureNames, CommandsQuoteWhatTheyInsert) {
    EXPECT_EQ(MakeCaptureCommand("/tmp/Nimbrel_ADB_1.txt", ""),
              "adb logcat -v time > \"/tmp/Nimbrel_ADB_1.txt\"");
    EXPECT_EQ(MakeCaptureCommand("/a b/$x.txt", "emulator-5554"),
              "adb -s \"emulator-5554\" logcat -v time > \"/a b/\\$x.txt\"");
}

}  // namespace
