/*
 * Writes log texts to files, loads them through the same loader as real logs and compares the
 * crashes found with expected one-line descriptions. CrashesOfText saves a text and hands it to
 * CrashesOf, which loads it into a LogStore and turns each entry of the store's m_crashes into a
 * string with Describe. The table of cases covers the shapes of crash blocks, and separate tests
 * cover where a Java block ends and the helpers that build signatures. The last test loads one
 * large log with two thread settings and expects the same crashes from both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "log/CStdioFileEx.h"
#include "log/CrashSignature.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"

namespace {

// A crash as one line: its lines (numbered from 1), kind, PID, process, signature and
// headline.
std::string Describe(const Crash& crash) {
    std::string text = std::to_string(crash.FirstLine() + 1) + "-" +
                       std::to_string(crash.LastLine() + 1) + " " +
                       WStr(CrashKindText(crash.kind)).ToUtf8() + " " + std::to_string(crash.pid) +
                       " " + WStr(crash.process).ToUtf8() + " | " + WStr(crash.signature).ToUtf8() +
                       " | " + WStr(crash.headline).ToUtf8();
    return text;
}

// The thread count goes straight to LoadRecords, so that one file can be loaded in different ways
// and the results compared. How the load ended is not reported: callers see only the list of
// crashes.
std::vector<std::string> CrashesOf(const std::string& path, int threads) {
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
    // 65001 is the code page number of UTF-8. It is set after the file is opened and before the
    // load, which is when the lines are read.
    file.m_nFileCodePage = 65001;
    LogStore store;
    LoadRecords(file, store, threads);
    std::vector<std::string> found;
    // Callers compare lists by position, so the order in which the store gives its crashes matters
    // too; the expectations list them by first line.
    for (const Crash& crash : store.m_crashes.CopyFrom()) found.push_back(Describe(crash));
    return found;
}

// The directory is a local that outlives the load, since the returned list is complete before it
// is destroyed.
std::vector<std::string> CrashesOfText(const std::string& text) {
    const TempDir dir;
    return CrashesOf(dir.Write("crash.log", text), 0);
}

// One row of the table: a log and the crashes that must come out of it.
struct Case {
    // Printed when the case fails, so it should say what sets the case apart.
    const char* name;
    // Adjacent literals join into one string, so a log line ends at its \n and not at the end of a
    // source line. Count the \n marks when working out expected line numbers; the IDE's indented
    // continuation lines count as lines of their own.
    const char* log;
    // In the form Describe gives, in log order. An empty list means that nothing in the log may be
    // taken for a crash.
    std::vector<std::string> crashes;
};

// Blocks in the shapes Android has written them, and lines that look like them but are not.
const Case kCases[] = {
    {"java with Process line, causes and elided frames",
     "06-09 12:46:37.300 10802 10802 D AndroidRuntime: Shutting down VM\n"
     "06-09 12:46:37.309 10802 10949 E AndroidRuntime: FATAL EXCEPTION: Worker #5\n"
     "06-09 12:46:37.309 10802 10949 E AndroidRuntime: Process: com.example.app, PID: 10802\n"
     "06-09 12:46:37.309 10802 10949 E AndroidRuntime: java.lang.RuntimeException: An error "
     "occurred while executing doInBackground()\n"
     "06-09 12:46:37.309 10802 10949 E AndroidRuntime: \tat "
     "android.os.AsyncTask$3.done(AsyncTask.java:353)\n"
     "06-09 12:46:37.309 10802 10949 E AndroidRuntime: \tat "
     "java.util.concurrent.FutureTask.run(FutureTask.java:271)\n"
     "06-09 12:46:37.309 10802 10949 E AndroidRuntime: \tat "
     "com.example.app.util.Worker$1.run(Unknown Source:7)\n"
     "06-09 12:46:37.309 10802 10949 E AndroidRuntime: Caused by: "
     "java.lang.IllegalStateException: pool closed\n"
     "06-09 12:46:37.309 10802 10949 E AndroidRuntime: \tat "
     "android.database.sqlite.SQLiteConnectionPool.throwIfClosedLocked(SQLiteConnectionPool."
     "java:962)\n"
     "06-09 12:46:37.309 10802 10949 E AndroidRuntime: \t... 4 more\n"
     "06-09 12:46:37.310  1234  1500 W ActivityManager:   Force finishing activity x\n",
     {"2-10 Java 10802 com.example.app | java.lang.RuntimeException "
      "com.example.app.util.Worker$.run | java.lang.RuntimeException: An error occurred while "
      "executing doInBackground()"}},
    {"java of an old Android, named by its start line, with nested causes",
     "I/ActivityManager(  269): Start proc com.android.camera for activity "
     "com.android.camera/.Camera: pid=912 uid=10038 gids={1006}\n"
     "E/AndroidRuntime(  912): FATAL EXCEPTION: Thread-84\n"
     "E/AndroidRuntime(  912): java.lang.RuntimeException: openCamera failed\n"
     "E/AndroidRuntime(  912): \tat com.android.camera.Util.openCamera(Util.java:272)\n"
     "E/AndroidRuntime(  912): \tat java.lang.Thread.run(Thread.java:856)\n"
     "E/AndroidRuntime(  912): Caused by: com.android.camera.CameraHardwareException: x\n"
     "E/AndroidRuntime(  912): \tat com.android.camera.CameraHolder.open(CameraHolder.java:135)\n"
     "E/AndroidRuntime(  912): \t... 2 more\n"
     "E/AndroidRuntime(  912): Caused by: java.lang.RuntimeException: Fail to connect\n"
     "E/AndroidRuntime(  912): \tat android.hardware.Camera.native_setup(Native Method)\n"
     "E/AndroidRuntime(  912): \t... 3 more\n"
     "W/memalloc(  128): Falling back to ashmem\n",
     {"2-11 Java 912 com.android.camera | java.lang.RuntimeException "
      "com.android.camera.Util.openCamera | java.lang.RuntimeException: openCamera failed"}},
    {"java in the IDE's wrapped lines, and the system process's own",
     "05-07 14:53:01.090 21064-21064/? E/AndroidRuntime: FATAL EXCEPTION: main\n"
     "                                                   Process: com.whatsapp, PID: 21064\n"
     "                                                   java.lang.NullPointerException: boom\n"
     "                                                       at android.app.Activity.x("
     "Activity.java:1)\n"
     "                                                       at com.whatsapp.Main.onCreate("
     "Main.java:227)\n"
     "05-07 14:53:02.000 21064-21064/? I/Process: Sending signal. PID: 21064 SIG: 9\n"
     "05-07 14:53:03.000 512-530/? E/AndroidRuntime: *** FATAL EXCEPTION IN SYSTEM PROCESS: "
     "main\n"
     "05-07 14:53:03.000 512-530/? E/AndroidRuntime: FATAL EXCEPTION IN SYSTEM PROCESS: main\n"
     "05-07 14:53:03.000 512-530/? E/AndroidRuntime: java.lang.IllegalStateException\n"
     "05-07 14:53:03.000 512-530/? E/AndroidRuntime: \tat com.android.server.Foo.bar("
     "Foo.java:10)\n",
     {"1-5 Java 21064 com.whatsapp | java.lang.NullPointerException com.whatsapp.Main.onCreate "
      "| java.lang.NullPointerException: boom",
      "8-10 Java 512  | java.lang.IllegalStateException com.android.server.Foo.bar | "
      "java.lang.IllegalStateException"}},
    {"native of Android 10: the signal line and its tombstone are one crash",
     "10-10 10:00:00.100  4321  4400 F libc    : Fatal signal 11 (SIGSEGV), code 1 "
     "(SEGV_MAPERR), fault addr 0x0 in tid 4400 (RenderThread), pid 4321 (com.example.game)\n"
     "10-10 10:00:00.200  4500  4500 I crash_dump64: obtaining output fd from tombstoned\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   : *** *** *** *** *** *** *** *** *** *** *** "
     "*** *** *** *** ***\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   : Build fingerprint: 'google/x/y:10/Q/1:user/"
     "release-keys'\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   : pid: 4321, tid: 4400, name: RenderThread  "
     ">>> com.example.game <<<\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   : signal 11 (SIGSEGV), code 1 (SEGV_MAPERR), "
     "fault addr 0x0\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   : Cause: null pointer dereference\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   :     x0  0000000000000000  x1  "
     "0000007fe1c2a3b0\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   : \n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   : backtrace:\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   :       #00 pc 00000000000a1b2c  "
     "/system/lib64/libc.so (strlen+12) (BuildId: 1f2e3d)\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   :       #01 pc 0000000000012345  "
     "/data/app/com.example.game-Xy12==/lib/arm64/libgame.so (Game::tick()+40)\n"
     "10-10 10:00:00.210  4500  4500 F DEBUG   :       #02 pc 0000000000054321  "
     "/system/lib64/libhwui.so\n"
     "10-10 10:00:00.300  1000  1100 I ActivityManager: Process com.example.game (pid 4321) "
     "has died\n",
     {"1-13 native 4321 com.example.game | SIGSEGV "
      "/data/app/com.example.game-Xy12==/lib/arm64/libgame.so (Game::tick()) | SIGSEGV, fault "
      "addr 0x0"}},
    {"native of Android 2.1: a tombstone alone between other processes' lines, and the same "
     "crash again",
     "I/DEBUG   ( 1818): *** *** *** *** *** *** *** *** *** *** *** *** *** *** *** ***\n"
     "I/DEBUG   ( 1818): pid: 1821, tid: 1821  >>> /system/bin/mediaserver <<<\n"
     "I/DEBUG   ( 1818): signal 11 (SIGSEGV), fault addr 00000010\n"
     "I/DEBUG   ( 1818):  r0 00000000  r1 8068def4  r2 00000000  r3 00000000\n"
     "D/dalvikvm( 1820): GC freed 362 objects / 17584 bytes in 89ms\n"
     "I/DEBUG   ( 1818):          #00  pc 0004905c  /system/lib/libaudio.so\n"
     "D/dalvikvm( 1884): DexOpt: load 32ms, verify 157ms, opt 1ms\n"
     "I/DEBUG   ( 1818):          #01  pc 0000879e  /system/bin/mediaserver\n"
     "I/DEBUG   ( 1818): stack:\n"
     "I/DEBUG   ( 1818):          #00  pc 11111111  /system/lib/libother.so\n"
     "E/AudioHardwareALSA( 1827): Unable to attach mixer\n"
     "I/DEBUG   ( 1818): *** *** *** *** *** *** *** *** *** *** *** *** *** *** *** ***\n"
     "I/DEBUG   ( 1818): pid: 1827, tid: 1827  >>> /system/bin/mediaserver <<<\n"
     "I/DEBUG   ( 1818): signal 11 (SIGSEGV), fault addr 00000020\n"
     "I/DEBUG   ( 1818):          #00  pc 0004a05c  /system/lib/libaudio.so\n",
     {"1-10 native 1821 /system/bin/mediaserver | SIGSEGV /system/lib/libaudio.so | SIGSEGV, "
      "fault addr 00000010",
      "12-15 native 1827 /system/bin/mediaserver | SIGSEGV /system/lib/libaudio.so | SIGSEGV, "
      "fault addr 00000020"}},
    {"native of Android 4.4: an old signal line, a tombstone without a fault address",
     "04-09 17:24:36.548 F/libc    ( 6270): Fatal signal 13 (SIGPIPE) at 0x0000187e (code=0), "
     "thread 6270 (busybox)\n"
     "04-09 17:24:36.658 I/DEBUG   (  164): *** *** *** *** *** *** *** *** *** *** *** *** "
     "*** *** *** ***\n"
     "04-09 17:24:36.658 I/DEBUG   (  164): pid: 6270, tid: 6270, name: busybox  >>> busybox "
     "<<<\n"
     "04-09 17:24:36.658 I/DEBUG   (  164): signal 13 (SIGPIPE), code -6 (SI_TKILL), fault "
     "addr --------\n"
     "04-09 17:24:36.658 I/DEBUG   (  164): backtrace:\n"
     "04-09 17:24:36.658 I/DEBUG   (  164):     #00  pc 0003c456  /system/lib/libc.so "
     "(write+22)\n",
     {"1-6 native 6270 busybox | SIGPIPE /system/lib/libc.so (write) | SIGPIPE"}},
    {"an abort tells its message",
     "01-01 10:00:00.000  900  900 F DEBUG   : *** *** *** *** *** *** *** *** *** *** *** "
     "*** *** *** *** ***\n"
     "01-01 10:00:00.000  900  900 F DEBUG   : pid: 777, tid: 777, name: surfaceflinger  >>> "
     "/system/bin/surfaceflinger <<<\n"
     "01-01 10:00:00.000  900  900 F DEBUG   : signal 6 (SIGABRT), code -6 (SI_TKILL), fault "
     "addr --------\n"
     "01-01 10:00:00.000  900  900 F DEBUG   : Abort message: 'no buffer'\n"
     "01-01 10:00:00.000  900  900 F DEBUG   :     #00 pc 0001c3a8  /system/lib/libc.so "
     "(abort+63)\n",
     {"1-5 native 777 /system/bin/surfaceflinger | SIGABRT /system/lib/libc.so (abort) | "
      "SIGABRT: no buffer"}},
    {"an ANR's report, folded with the event log's line that came first",
     "03-01 09:00:00.000  1000  1020 I am_anr  : [0,5120,com.example.mail,952745540,Input "
     "dispatching timed out (Waiting to send key event)]\n"
     "03-01 09:00:05.000  1000  1020 E ActivityManager: ANR in com.example.mail "
     "(com.example.mail/.Inbox)\n"
     "03-01 09:00:05.000  1000  1020 E ActivityManager: PID: 5120\n"
     "03-01 09:00:05.000  1000  1020 E ActivityManager: Reason: Input dispatching timed out "
     "(Waiting to send key event)\n"
     "03-01 09:00:05.000  1000  1020 E ActivityManager: Load: 3.1 / 2.9 / 2.5\n"
     "03-01 09:00:05.000  1000  1020 E ActivityManager: CPU usage from 0ms to 8162ms later:\n"
     "03-01 09:00:05.000  1000  1020 E ActivityManager:   45% 5120/com.example.mail: 40% user "
     "+ 5% kernel\n"
     "03-01 09:00:05.000  1000  1020 E ActivityManager: 60% TOTAL: 50% user + 10% kernel\n"
     "03-01 09:00:05.100  1000  1020 I ActivityManager: Killing 5120:com.example.mail/u0a55 "
     "(adj 0): bg anr\n",
     {"1-8 ANR 5120 com.example.mail | ANR com.example.mail Input dispatching timed out | "
      "Input dispatching timed out (Waiting to send key event)"}},
    {"the event log's crash folds into the exception, or stands alone",
     "01-01 10:00:00.000  3000  3000 E AndroidRuntime: FATAL EXCEPTION: main\n"
     "01-01 10:00:00.000  3000  3000 E AndroidRuntime: Process: com.example.a, PID: 3000\n"
     "01-01 10:00:00.000  3000  3000 E AndroidRuntime: java.lang.NullPointerException\n"
     "01-01 10:00:00.000  3000  3000 E AndroidRuntime: \tat com.example.a.Main.go(Main.java:5)\n"
     "01-01 10:00:00.050  1000  1500 I am_crash: [3000,0,com.example.a,952745540,"
     "java.lang.NullPointerException,NULL,Main.java,5]\n"
     "01-01 10:00:01.000  1000  1500 I am_crash: [3100,com.example.b,1,"
     "java.lang.IllegalArgumentException,bad, very bad,B.java,9]\n"
     "01-01 10:00:02.000  1000  1500 I am_crash: [not,a,crash]\n",
     {"1-5 Java 3000 com.example.a | java.lang.NullPointerException com.example.a.Main.go | "
      "java.lang.NullPointerException",
      "6-6 Java 3100 com.example.b | java.lang.IllegalArgumentException | "
      "java.lang.IllegalArgumentException: bad, very bad"}},
    {"near misses: the words under other tags, levels or shapes",
     "01-01 10:00:00.000  100  100 E MyApp   : FATAL EXCEPTION: main\n"
     "01-01 10:00:00.000  100  100 E MyApp   : java.lang.NullPointerException\n"
     "01-01 10:00:00.000  100  100 E MyApp   : \tat com.my.App.run(App.java:3)\n"
     "01-01 10:00:00.000  100  100 I libc    : Fatal signal 11 (SIGSEGV) handled by the app\n"
     "01-01 10:00:00.000  100  100 D DEBUG   : *** *** *** my banner *** *** ***\n"
     "01-01 10:00:00.000  100  100 D DEBUG   : nothing crashed\n"
     "01-01 10:00:00.000  100  100 I Watcher : ANR in com.my.app (x)\n"
     "01-01 10:00:00.000  100  100 E AndroidRuntime: java.lang.Error: not after a header\n"
     "01-01 10:00:00.000  100  100 I am_anr  : [garbage]\n",
     {}},
};

TEST(CrashDetector, EachBlockGivesItsCrashAndSignature) {
    // EXPECT lets the remaining cases run after one fails.
    for (const Case& c : kCases) EXPECT_EQ(CrashesOfText(c.log), c.crashes) << c.name;
}

// A Java block closes at the first foreign line, and a frame that turns up later is not joined to
// it. Tombstones differ: the Android 2.1 case goes on across other processes' lines.
TEST(CrashDetector, ABlockEndsAtALineOfAnotherTagOrPid) {
    // There is no Process line here, so the process name stays empty in the results below.
    const std::string header =
        "01-01 10:00:00.000  3000  3000 E AndroidRuntime: FATAL EXCEPTION: main\n"
        "01-01 10:00:00.000  3000  3000 E AndroidRuntime: java.lang.Error\n";
    // This frame would extend the crash to another line and add a.B.c to its signature, so either
    // change shows that it was taken in.
    const std::string frame =
        "01-01 10:00:00.000  3000  3000 E AndroidRuntime: \tat a.B.c(B.java:1)\n";
    EXPECT_EQ(
        CrashesOfText(header + "01-01 10:00:00.000  3001  3001 E AndroidRuntime: other process\n" +
                      frame),
        std::vector<std::string>{"1-2 Java 3000  | java.lang.Error | java.lang.Error"});
    // Here the PID is the same and only the tag differs.
    EXPECT_EQ(CrashesOfText(header + "01-01 10:00:00.000  3000  3000 E Other: x\n" + frame),
              std::vector<std::string>{"1-2 Java 3000  | java.lang.Error | java.lang.Error"});
    // The counterpart: with nothing in between, the same frame is accepted. Without this check the
    // two above would pass even if frames were never read.
    EXPECT_EQ(CrashesOfText(header + frame),
              std::vector<std::string>{"1-3 Java 3000  | java.lang.Error a.B.c | java.lang.Error"});
}

// A signature has to be equal for repeats of one crash, so parts that vary from run to run must go
// while names stay whole.
TEST(CrashSignature, NumbersAndAddressesAreTakenOut) {
    // Digits that follow a letter stay, as in arm64, while the 2 of "com.x-2" and the 1 of "B$1"
    // go. Hex values go whole: "flg=0x10" becomes "flg=" and the word 7f3a vanishes. Runs of
    // spaces shrink to one and none is left at the end, so "a.B$1.run 12 7f3a" ends as "a.B$.run".
    const struct {
        const char16_t* text;
        const char16_t* signature;
    } cases[] = {
        {u"SIGSEGV /data/app/com.x-2/lib/arm64/libx.so (f)",
         u"SIGSEGV /data/app/com.x-/lib/arm64/libx.so (f)"},
        {u"ANR com.x Broadcast of Intent { act=a flg=0x10 }",
         u"ANR com.x Broadcast of Intent { act=a flg= }"},
        {u"a.B$1.run 12 7f3a", u"a.B$.run"},
        {u"libc  (abort)", u"libc (abort)"},
    };
    for (const auto& c : cases) EXPECT_EQ(TakeOutNumbers(c.text), c.signature);
    // The frame number, the pc, the offset +22 and the BuildId are dropped, leaving the library
    // and the function.
    EXPECT_EQ(NativeFramePlace(u"#00 pc 0003c456  /system/lib/libc.so (write+22) (BuildId: ab)"),
              u"/system/lib/libc.so (write)");
    // The source file and line are dropped with the leading tab and "at", so the result does not
    // change when code moves within its file.
    EXPECT_EQ(JavaFrameMethod(u"\tat com.x.Y.z(Y.java:3)"), u"com.x.Y.z");
}

// A load parses its batches apart and tells the detector their lines in order: a block cut by
// a batch's end, the IDE's wrapped lines at a batch's start among them, is still one crash.
TEST(CrashDetector, ALoadFindsEveryCrashWhereverItsBatchesAreCut) {
    // The blocks are generated rather than written out, because the log must be long enough to be
    // cut into batches at many different places.
    std::string text;
    int32_t expected = 0;
    // The size is checked before each round, so the text grows to at least 7 MiB and always ends
    // with a whole block.
    for (int32_t k = 0; text.size() < (size_t(7) << 20); ++k) {
        // Between 7 and 19 filler lines come before each crash. The changing count shifts the
        // blocks against the batch borders, and the filler's other tag and PID close the block
        // before it.
        for (int i = 0; i < 7 + k % 13; ++i)
            text += "05-07 14:53:01.090 21064-21064/? D/Filler: a line of the IDE's log " +
                    std::to_string(i) + "\n";
        // PIDs run from 2000 to 2499 and then repeat, so crash 500 has the PID of crash 0 and must
        // still be counted as a new one.
        text += "05-07 14:53:01.090 " + std::to_string(2000 + k % 500) + "-" +
                std::to_string(2000 + k % 500) + "/? E/AndroidRuntime: FATAL EXCEPTION: main\n";
        // This line and those below it carry no date, PID or tag. They belong to the header above,
        // so a batch that starts with one of them cannot tell on its own whose line it is.
        text += "                                                   Process: app.n" +
                std::to_string(k % 7) + ", PID: " + std::to_string(2000 + k % 500) + "\n";
        // The number makes every headline different, so a crash that is lost, doubled or out of
        // place shows when the lists are compared.
        text += "                                                   java.lang.Error: no " +
                std::to_string(k) + "\n";
        // Five frames lengthen the block to eight lines, giving a cut more places to fall inside
        // it. Only run0, the first, belongs in the signature.
        for (int i = 0; i < 5; ++i)
            text += "                                                       at app.n" +
                    std::to_string(k % 7) + ".Main.run" + std::to_string(i) +
                    "(Main.java:" + std::to_string(k) + ")\n";
        ++expected;
    }
    const TempDir dir;
    const std::string path = dir.Write("many.log", text);
    // The load with 0 threads gives the list that the threaded load is held to.
    const std::vector<std::string> one = CrashesOf(path, 0);
    // An ASSERT, because a wrong count would make the checks below pointless, and one[5] needs at
    // least six entries.
    ASSERT_EQ(static_cast<int32_t>(one.size()), expected);
    // Compares whole descriptions, so line numbers, processes and signatures must agree as well as
    // the count.
    EXPECT_EQ(CrashesOf(path, 3), one);
    // With a capital J the word comes only from the crash's kind, since the generated text has
    // just "java". ASSERT stops at the first miss instead of printing thousands.
    for (const std::string& crash : one) ASSERT_NE(crash.find("Java"), std::string::npos) << crash;
    // Checks one entry against known values, as two loads could agree and both be wrong. Index 5
    // is the block with k = 5, so its process is app.n5; the 5 and the 0 of run0 follow letters
    // and therefore stay in the signature.
    EXPECT_NE(one[5].find("| java.lang.Error app.n5.Main.run0 |"), std::string::npos) << one[5];
}

}  // namespace
