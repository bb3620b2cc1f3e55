/*
 * Checks the two ends of listing a device's processes: reading the text that ps printed into pid
 * and name rows, and building the shell command that asks for it. Both work on plain strings, so
 * the tests need neither adb nor a device.
 */
#include <gtest/gtest.h>

#include "capture/ProcessList.h"

namespace {

TEST(ProcessList, EachFormOfTheTableGivesPidsAndNames) {
    const struct {
        const char* name;
        const char* answer;
        // The rows expected, in the order of the answer. In the first case pid 2, whose name
        // stands in brackets, is left out while pid 1 before it stays.
        ProcessList rows;
    } cases[] = {
        {"toybox, PID and NAME asked for",
         "  PID NAME\n    1 init\n    2 [kthreadd]\n  612 zygote64\n 2155 com.example.app\n"
         " 2200 com.example.app:remote\n",
         {{1, u"init"},
          {612, u"zygote64"},
          {2155, u"com.example.app"},
          {2200, u"com.example.app:remote"}}},
        // The state column has no heading: the name is the row's last word, not its 8th.
        {"toolbox, CR LF line ends",
         "USER     PID   PPID  VSIZE  RSS     WCHAN    PC         NAME\r\n"
         "root      1     0     8904   788   ffffffff 00000000 S /init\r\n"
         "u0_a55    1234  180   512000 40000 ffffffff 00000000 S com.whatsapp\r\n",
         {{1, u"/init"}, {1234, u"com.whatsapp"}}},
        {"toybox's own columns",
         "USER           PID  PPID     VSZ    RSS WCHAN            ADDR S NAME\n"
         "u0_a214      24091   612 14718100 98304 SyS_epoll_wait     0 S uk.co.example\n",
         {{24091, u"uk.co.example"}}},
        {"a notice before the header, rows without a number or a name",
         "WARNING: linker: something\n  PID NAME\n  abc init\n  77\n   -5 neg\n  4000 ok\n",
         {{4000, u"ok"}}},
        {"adb's error", "error: device offline\n", {}},
        {"the old toolbox, asked in the new form", "USER PID PPID VSIZE RSS WCHAN PC NAME\n", {}},
        {"rows without a header", "1 init\n2 zygote\n", {}},
        {"a name in UTF-8", "PID NAME\n9 caf\xc3\xa9\n", {{9, u"caf\u00e9"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseProcessList(c.answer), c.rows);
    }
}

TEST(ProcessList, TheCommandNamesTheDeviceQuoted) {
    // An empty device name leaves out the -s option altogether.
    EXPECT_EQ(MakeProcessListCommand("", PsForm::PidAndName),
              "exec adb shell ps -A -o PID,NAME 2>/dev/null");
    EXPECT_EQ(MakeProcessListCommand("emulator-5554", PsForm::Plain),
              "exec adb -s \"emulator-5554\" shell ps 2>/dev/null");
    // Inside double quotes the shell still expands a dollar sign, so without the backslash `$b`
    // would be replaced by the value of a variable.
    EXPECT_EQ(MakeProcessListCommand("a$b", PsForm::Plain),
              "exec adb -s \"a\\$b\" shell ps 2>/dev/null");
}

}  // namespace
