/*
 * Checks that SaveShownLines copies the chosen lines of a log into a target file, in the source's
 * own encoding or as UTF-8, and that a save which cannot finish leaves no partial file. A test
 * writes a source into a TempDir, lets Load read it into a LogStore and fill a SaveRequest, then
 * picks record indexes, saves, and looks at the outcome and at what is on disk. Load comes first
 * because the request's stamp and record count describe the source at that moment; tests that
 * alter the source do so afterwards.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "log/CStdioFileEx.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"
#include "log/SaveShownLines.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing target shows up as a failed
// comparison.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A source loaded as the window loads it, and the request that saves some of its records.
struct Loaded {
    LogStore store;
    SaveRequest request;
};

// Fills `loaded` through a reference because ASSERT_TRUE compiles only in a function that returns
// void. The target lies beside the source, so both go into the same temporary folder.
void Load(Loaded& loaded, const std::string& path, int codePage) {
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFile::typeText));
    // Set between opening and loading, so that the records are read with the code page the request
    // will name.
    file.m_nFileCodePage = codePage;
    LoadRecords(file, loaded.store, 2);
    loaded.request.source = path;
    loaded.request.stamp = *StampOfPath(path);
    loaded.request.codePage = codePage;
    loaded.request.records = loaded.store.m_allLogs.GetSize();
    loaded.request.target = path + ".saved";
}

// The records whose message holds `word`, as Find shows them.
std::vector<int32_t> RecordsWith(const LogStore& store, std::u16string_view word) {
    // Indexes come out in ascending order. They count records, not lines: a line cut into pieces
    // has several records, and only those holding the word are listed.
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < store.m_allLogs.GetSize(); ++i)
        if (store.m_allLogs.At(i).m_strMessage.ToU16().find(word) != std::u16string::npos)
            indexes.push_back(i);
    return indexes;
}

// The lines that hold `word`, line ends kept, as grep -F prints them.
template <class Unit>
std::basic_string<Unit> Grep(std::basic_string_view<Unit> text, std::basic_string_view<Unit> word) {
    std::basic_string<Unit> found;
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find(Unit('\n'), from);
        // `end` is one past the LF, so the line keeps its end; a last line without LF runs to the
        // end of the text. For "a\nb" the lines are [0, 2) and [2, 3).
        end = end == text.npos ? text.size() : end + 1;
        const auto line = text.substr(from, end - from);
        if (line.find(word) != line.npos) found += line;
        from = end;
    }
    return found;
}

// The fraction stays at three digits for any n from 0 up: 0 gives 100, 899 gives 999 and 900
// starts again at 100. The full n ends the text, so lines with the same fraction still differ.
std::string TimeLine(int n, const std::string& text, const char* end) {
    return "01-02 03:04:05." + std::to_string(100 + n % 900) + " D/Net( 12): " + text +
           std::to_string(n) + end;
}

// "연결 timeout" in code page 949.
const std::string kTimeout949 = "\xBF\xAC\xB0\xE1 timeout";

TEST(SaveShownLines, AFoundWordSavesWhatGrepFindsInEachEncoding) {
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += TimeLine(i, i % 3 ? "ok " : kTimeout949 + " ", i % 2 ? "\r\n" : "\n");
    bytes += "W/Tail( 1): last timeout";  // no line end
    std::u16string units = u"\xFEFF";
    for (int i = 0; i < 300; ++i)
        units += i % 4 ? u"01-02 03:04:05.678 I/A( 1): fine\r\n"
                       : u"01-02 03:04:05.678 E/A( 1): timeout 한\n";
    const TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int codePage;
        std::string expected;
    } cases[] = {
        {"utf8.log", "", 65001, ""},
        {"cp949.log", bytes, 949, Grep<char>(bytes, "timeout")},
        {"utf16.log", LittleEndian(units), 65001, ""},
    };
    std::string utf8;
    for (int i = 0; i < 100; ++i) utf8 += TimeLine(i, i % 5 ? "fine " : "연결 timeout ", "\n");
    // Filled in here since the expected text is computed from the same bytes.
    cases[0].bytes = utf8;
    cases[0].expected = Grep<char>(utf8, "timeout");
    cases[2].expected = "\xFF\xFE" + LittleEndian(Grep<char16_t>(units.substr(1), u"timeout"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded;
        Load(loaded, dir.Write(c.name, c.bytes), c.codePage);
        loaded.request.lineIndexes = RecordsWith(loaded.store, u"timeout");
        // Without a match the comparison would say nothing about picking lines.
        ASSERT_FALSE(loaded.request.lineIndexes.empty());
        const SaveOutcome outcome = SaveShownLines(loaded.request);
        ASSERT_EQ(outcome.end, SaveEnd::Written);
        EXPECT_EQ(ReadBytes(loaded.request.target), c.expected);
    }
}

// Saving works on whole lines though the store holds pieces: one shown piece stands for its line,
// and several pieces of one line must not repeat it.
TEST(SaveShownLines, APieceOfALongLineGivesTheWholeLineOnce) {
    constexpr size_t limit = CStdioFileEx::kMaxPieceBytes;
    // The second line's CR falls on the last byte a piece may hold, its LF past it.
    const std::string longLine = "I/Big( 1): " + std::string(limit * 2 + 7, 'x') + "\n";
    const std::string crAtLimit = std::string(limit - 1, 'y') + "\r\n";
    const std::string bytes = "I/A( 1): one\n" + longLine + crAtLimit + "I/A( 1): four\r\n";
    const TempDir dir;
    Loaded loaded;
    Load(loaded, dir.Write("long.log", bytes), 65001);
    // Record 0 is the first line, 1 to 3 are the long one (2 * limit + 19 bytes with its LF, so
    // three pieces), 4 is the line with the CR at the limit and 5 is the last.
    ASSERT_EQ(loaded.store.m_allLogs.GetSize(), 1 + 3 + 1 + 1);
    struct {
        std::vector<int32_t> shown;
        std::string expected;
    } const cases[] = {
        {{2}, longLine},
        {{1, 2, 3}, longLine},
        {{3, 4}, longLine + crAtLimit},
        {{0, 5}, "I/A( 1): one\nI/A( 1): four\r\n"},
    };
    // The cases share one target, so each save after the first also has to replace an existing
    // file.
    for (const auto& c : cases) {
        loaded.request.lineIndexes = c.shown;
        ASSERT_EQ(SaveShownLines(loaded.request).end, SaveEnd::Written);
        EXPECT_EQ(ReadBytes(loaded.request.target), c.expected) << c.shown.front();
    }
}

TEST(SaveShownLines, Utf8IsWrittenOnRequestWithTheSourcesLineEnds) {
    const TempDir dir;
    const std::string korean = "\xC7\xD1\xB1\xDB";  // "한글"
    Loaded bytes;
    Load(bytes, dir.Write("949.log", "I/A( 1): " + korean + "\r\nI/A( 1): b\n"), 949);
    Loaded units;
    // The source starts with a byte order mark, but the UTF-8 expected below has none.
    Load(units, dir.Write("16.log", LittleEndian(u"\xFEFFI/A( 1): 한글\r\nI/A( 1): b\n")), 65001);
    for (Loaded* loaded : {&bytes, &units}) {
        loaded->request.lineIndexes = {0, 1};
        loaded->request.encoding = SaveEncoding::Utf8;
        ASSERT_EQ(SaveShownLines(loaded->request).end, SaveEnd::Written);
        EXPECT_EQ(ReadBytes(loaded->request.target), "I/A( 1): 한글\r\nI/A( 1): b\n");
    }
}

TEST(SaveShownLines, AnArchiveIsWrittenAsTheTextItHolds) {
    const TempDir dir;
    const std::string text = "I/A( 1): one\nE/A( 1): two\n";
    dir.Write("log.txt", text);
    // -k keeps log.txt next to the archive; the source loaded and stamped is the .gz.
    ASSERT_EQ(std::system(("gzip -k " + dir.Path("log.txt")).c_str()), 0);
    Loaded loaded;
    Load(loaded, dir.Path("log.txt.gz"), 65001);
    loaded.request.lineIndexes = {1};
    ASSERT_EQ(SaveShownLines(loaded.request).end, SaveEnd::Written);
    EXPECT_EQ(ReadBytes(loaded.request.target), "E/A( 1): two\n");
}

TEST(SaveShownLines, AChangedOrVanishedSourceWritesNothing) {
    const TempDir dir;
    const std::string path = dir.Write("log.txt", "I/A( 1): one\nI/A( 1): two\n");
    Loaded loaded;
    Load(loaded, path, 65001);
    loaded.request.lineIndexes = {0};
    const std::string target = dir.Write("kept.txt", "before");
    loaded.request.target = target;
    // The same size and time, other lines: the count of pieces tells.
    const std::string other = "I/A( 1): one\nI/A(1):\ntwo\n";
    dir.Write("log.txt", other);
    const SourceStamp stamp = *StampOfPath(path);
    // With the new size and time copied in, these two no longer give the change away. The request
    // still says 2 records, while the file now has three lines.
    loaded.request.stamp.size = stamp.size;
    loaded.request.stamp.modifiedNs = stamp.modifiedNs;
    EXPECT_EQ(SaveShownLines(loaded.request).end, SaveEnd::SourceChanged);
    // Here the stamp is left as it was, so the longer file no longer matches its size.
    dir.Write("log.txt", "I/A( 1): one\nI/A( 1): two\nI/A( 1): three\n");
    EXPECT_EQ(SaveShownLines(loaded.request).end, SaveEnd::SourceChanged);
    std::filesystem::remove(path);
    EXPECT_EQ(SaveShownLines(loaded.request).end, SaveEnd::SourceGone);
    EXPECT_EQ(ReadBytes(target), "before");
    // The one entry is kept.txt: no temporary file may stay behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 1);
}

TEST(SaveShownLines, AGrowingCaptureWritesTheLinesTheStoreHas) {
    const TempDir dir;
    const std::string path = dir.Write("capture.txt", "I/A( 1): one\nI/A( 1): two\n");
    Loaded loaded;
    Load(loaded, path, 65001);
    loaded.request.bGrowing = true;
    loaded.request.lineIndexes = {0, 1};
    // The temporary stream closes at the end of the statement, so the third line is in the file
    // before the save starts.
    std::ofstream(path, std::ios::app) << "I/A( 1): three\n";
    ASSERT_EQ(SaveShownLines(loaded.request).end, SaveEnd::Written);
    EXPECT_EQ(ReadBytes(loaded.request.target), "I/A( 1): one\nI/A( 1): two\n");
}

TEST(SaveShownLines, AFolderThatRefusesTheFileLeavesNothing) {
    // Root is not held back by the folder's mode, so the save would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    const TempDir dir;
    Loaded loaded;
    Load(loaded, dir.Write("log.txt", "I/A( 1): one\n"), 65001);
    const std::string locked = dir.Path("locked");
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    loaded.request.target = locked + "/out.txt";
    loaded.request.lineIndexes = {0};
    const SaveOutcome outcome = SaveShownLines(loaded.request);
    EXPECT_EQ(outcome.end, SaveEnd::WriteFailed);
    EXPECT_EQ(outcome.error, EACCES);
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST(SaveShownLines, AFullDiskLeavesNothingAndKeepsTheOldFile) {
    const TempDir dir;
    std::string bytes;
    for (int i = 0; i < 4000; ++i) bytes += TimeLine(i, "line ", "\n");
    Loaded loaded;
    Load(loaded, dir.Write("log.txt", bytes), 65001);
    for (int32_t i = 0; i < loaded.request.records; ++i) loaded.request.lineIndexes.push_back(i);
    const std::string small = dir.Path("small");
    std::filesystem::create_directory(small);
    loaded.request.target = small + "/out.txt";
    // A tmpfs of 64 KiB, in a mount namespace of the child's own, holds an old file of 20 KiB
    // and not the 200 KiB saved.
    const pid_t child = ::fork();
    if (child == 0) {
        // The mounts are made private first, so the tmpfs does not spread to the parent's
        // namespace. Exit code 77 tells the parent to skip, as these calls need privileges.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        std::ofstream(loaded.request.target) << std::string(20000, 'o');
        const SaveOutcome outcome = SaveShownLines(loaded.request);
        // Checked in the child, since the parent does not see this tmpfs. _exit then ends it
        // without running destructors, so the child's copy of `dir` does not clean up the parent's
        // folder.
        const bool kept = ReadBytes(loaded.request.target) == std::string(20000, 'o') &&
                          std::distance(std::filesystem::directory_iterator(small), {}) == 1;
        ::_exit(outcome.end == SaveEnd::WriteFailed && outcome.error == ENOSPC && kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
