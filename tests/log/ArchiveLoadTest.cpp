/*
 * Loads logs through CStdioFileEx and LoadRecords from plain files and from packed ones, and
 * compares the resulting records. Pack runs command-line tools through the shell to make the
 * archives, Load turns a file into an end state, a member name and one joined string per record,
 * and the tests compare those. The last test goes a level lower and drives ArchiveReader on a file
 * descriptor to check its inflate limit.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "log/CStdioFileEx.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"
#include "platform/ArchiveReader.h"
#include "platform/CodePage.h"

namespace {

// Packs with the command-line tools that scripts/install-deps installs.
void Pack(const std::string& command) {
    // A failed ASSERT returns from this helper only; the calling test goes on and fails at its
    // later checks as well.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Builds lines in a dated format with levels cycling through V, D, I, W, E. Every 1000th one,
// starting with the first, is followed by a line in a shorter format that holds a NUL byte, two
// bytes above 0x7F and a bare line feed, so 20000 lines give 20020.
std::string GeneratedLog(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "01-02 03:04:05.678  1234  5678 " + std::string(1, "VDIWE"[i % 5]) + " Tag" +
                std::to_string(i % 7) + ": message " + std::to_string(i) + "\r\n";
        if (i % 1000 == 0) text += "W/Nul( 2): a" + std::string(1, '\0') + "b \xC7\xD1\n";
    }
    return text;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Loaded {
    LoadEnd end;
    std::string member;
    std::vector<std::u16string> rows;  // every field of each record
};

// Opens the file, sets the code page before any line is read, and gathers the result. Initialisers
// in braces run from left to right, so the records are loaded before the member name is asked for.
Loaded Load(const std::string& path, int codePage = kCodePageUtf8) {
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
    file.m_nFileCodePage = codePage;
    LogStore store;
    Loaded loaded{LoadRecords(file, store, 2).end, file.GetMemberName(), {}};
    for (int32_t i = 0; i < store.m_allLogs.GetSize(); ++i) {
        const LogInfo& r = store.m_allLogs.At(i);
        // Fields are joined with '|', and an empty field keeps its separator: a line without date
        // and time starts with "||".
        loaded.rows.push_back(r.m_strDate.ToU16() + u'|' + r.m_strTime.ToU16() + u'|' +
                              r.m_strLevel.ToU16() + u'|' + r.m_strPid.ToU16() + u'|' +
                              r.m_strTag.ToU16() + u'|' + r.m_strMessage.ToU16());
    }
    return loaded;
}

// Each kind gives the records of the plain file, in a code page and with the UTF-16 mark.
TEST(ArchiveLoad, EachKindLoadsAsThePlainFile) {
    TempDir dir;
    // Its units are written out as raw bytes below, so the leading U+FEFF becomes the byte order
    // mark in the byte order of the machine.
    std::u16string utf16 = u"\uFEFFE/Tag( 1): 한글\r\n";
    for (int i = 0; i < 3000; ++i)
        utf16 += u"D/Loop( 3): line " + WStr::FromUtf8(std::to_string(i)).ToU16() + u"\n";
    const struct {
        std::string name;
        std::string bytes;
        int codePage;
    } logs[] = {
        {"bytes.log", GeneratedLog(20000), kCodePageKorean},
        {"utf16.log", std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2),
         kCodePageUtf8},
    };
    for (const auto& log : logs) {
        const std::string plain = dir.Write(log.name, log.bytes);
        const Loaded expected = Load(plain, log.codePage);
        ASSERT_EQ(expected.end, LoadEnd::Complete);
        // Guards against comparing two empty results: the UTF-16 log has 3001 records, one Korean
        // line and 3000 numbered ones.
        ASSERT_GT(expected.rows.size(), 3000u);
        const std::string packed[][2] = {
            {"gzip -c", ".gz"}, {"xz -c", ".xz"}, {"zstd -q -c", ".zst"}, {"bzip2 -c", ".bz2"}};
        for (const auto& [tool, ending] : packed) {
            // No ending: the content tells the kind, not the name.
            const std::string path = dir.Path(log.name + ending.substr(1));
            Pack(tool + " " + plain + " >" + path);
            SCOPED_TRACE(path);
            const Loaded got = Load(path, log.codePage);
            EXPECT_EQ(got.end, LoadEnd::Complete);
            EXPECT_EQ(got.member, "");
            // Compared as a bool, so a mismatch does not print thousands of rows.
            EXPECT_TRUE(got.rows == expected.rows);
        }
        // Gzip files joined end to end are one valid file of the two texts joined.
        const std::string joined = dir.Path(log.name + "-joined.gz");
        // Both texts end with a line break, so the last line of the first copy does not run into
        // the first line of the second, and the count is exactly double.
        Pack("gzip -c " + plain + " >" + joined + " && gzip -c " + plain + " >>" + joined);
        const Loaded twice = Load(joined, log.codePage);
        EXPECT_EQ(twice.end, LoadEnd::Complete) << joined;
        EXPECT_EQ(twice.rows.size(), 2 * expected.rows.size()) << joined;
        const std::string zip = dir.Path(log.name + ".zip");
        // With -j zip stores the bare file name without its directory, which is why the member
        // must equal log.name.
        Pack("zip -q -j " + zip + " " + plain);
        const Loaded got = Load(zip, log.codePage);
        EXPECT_EQ(got.end, LoadEnd::Complete);
        EXPECT_EQ(got.member, log.name);
        EXPECT_TRUE(got.rows == expected.rows) << zip;
    }
}

// A zip shows its bugreport, else its largest member of text, else its largest member.
TEST(ArchiveLoad, ZipMemberChoice) {
    TempDir dir;
    dir.Write("big-notes.txt", std::string(5000, 'n') + "\n");
    dir.Write("bugreport-dev-2026.txt", "I/Report( 1): first\n");
    dir.Write("picture.png", std::string(9000, '\0'));
    dir.Write("small.log", "I/Small( 1): x\n");
    const struct {
        std::vector<std::string> members;
        std::string shown;
    } cases[] = {
        {{"big-notes.txt", "bugreport-dev-2026.txt", "picture.png", "small.log"},
         "bugreport-dev-2026.txt"},
        {{"small.log", "picture.png", "big-notes.txt"}, "big-notes.txt"},
        {{"picture.png"}, "picture.png"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string zip = dir.Path("case" + std::to_string(++n) + ".zip");
        // Changing into the directory first lets the members be named without a path.
        std::string command = "cd " + dir.Path("") + " && zip -q " + zip;
        for (const auto& m : c.members) command += " " + m;
        Pack(command);
        const Loaded got = Load(zip);
        EXPECT_EQ(got.member, c.shown) << zip;
        EXPECT_EQ(got.end, LoadEnd::Complete) << zip;
    }
    // Reuses the first archive made in the loop to show that the rows come from the chosen member,
    // not just its name.
    EXPECT_EQ(Load(dir.Path("case1.zip")).rows, std::vector<std::u16string>{u"||I|1|Report|first"});
}

// A damaged archive ends like a failed read and keeps the records read before the damage.
TEST(ArchiveLoad, BadArchivesEndAsReadErrors) {
    TempDir dir;
    const std::string plain = dir.Write("a.log", GeneratedLog(200000));
    Pack("gzip -c " + plain + " >" + dir.Path("a.gz"));
    Pack("zip -q -j " + dir.Path("a.zip") + " " + plain);
    Pack("zip -q -j -P secret " + dir.Path("locked.zip") + " " + plain);
    auto cut = [&](const std::string& name, double share) {
        const std::string bytes = ReadFileBytes(dir.Path(name));
        // The share is part of the file name, so two cuts of one archive do not overwrite each
        // other.
        return dir.Write("cut-" + std::to_string(share) + "-" + name,
                         bytes.substr(0, size_t(double(bytes.size()) * share)));
    };
    auto corrupt = [&](const std::string& name) {
        std::string bytes = ReadFileBytes(dir.Path(name));
        // Overwrites 64 bytes from the middle on, leaving the first half of the archive intact.
        for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = '\xFF';
        return dir.Write("bad-" + name, bytes);
    };
    // A bit flipped in the middle often still inflates; only the checksum tells.
    auto flip = [&](const std::string& name) {
        std::string bytes = ReadFileBytes(dir.Path(name));
        bytes[bytes.size() / 2] ^= 1;
        return dir.Write("flipped-" + name, bytes);
    };
    const struct {
        std::string path;
        // True when more than 1000 rows must survive. The tiny cut and the locked zip must stay at
        // or below that. Half a zip has lost the directory that the format keeps at its end, yet
        // the rows before the cut are still expected.
        bool keepsSome;
    } cases[] = {
        {cut("a.gz", 0.5), true},        {cut("a.gz", 0.0001), false},
        {corrupt("a.gz"), true},         {flip("a.gz"), true},
        {cut("a.zip", 0.5), true},       {corrupt("a.zip"), true},
        {dir.Path("locked.zip"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Loaded got = Load(c.path);
        EXPECT_EQ(got.end, LoadEnd::ReadError);
        EXPECT_EQ(got.rows.size() > 1000, c.keepsSome) << got.rows.size();
    }
}

// A bomb ends at the limit, however long its one line; a text of exactly the limit ends well.
TEST(ArchiveLoad, InflatingPastTheLimitFails) {
    TempDir dir;
    const std::string zeros = dir.Write("zeros", std::string(size_t(4) << 20, '\0'));
    Pack("gzip -c " + zeros + " >" + dir.Path("zeros.gz"));
    // The text is 4 MiB of NUL bytes with no line break. The 1 MiB limit must stop it with an
    // error, while the 4 MiB limit matches it exactly and must give a normal end.
    for (const uint64_t limit : {uint64_t(1) << 20, uint64_t(4) << 20}) {
        const int fd = ::open(dir.Path("zeros.gz").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ArchiveReader reader;
        ASSERT_TRUE(reader.Open(fd, ArchiveKindOfFile(fd)));
        reader.SetInflateLimit(limit);
        // 300000 does not divide 1 MiB, so full reads would not end on the limit by themselves;
        // the fourth could deliver just 148576 bytes.
        std::vector<char> buffer(300000);
        uint64_t total = 0;
        ssize_t got;
        while ((got = reader.Read(buffer.data(), buffer.size())) > 0) total += uint64_t(got);
        // Saved at once, because the checks and the close below may change errno.
        const int error = errno;
        // The bytes up to the limit are still delivered before the error is reported.
        EXPECT_EQ(total, std::min<uint64_t>(limit, uint64_t(4) << 20));
        if (limit < (uint64_t(4) << 20)) {
            EXPECT_EQ(got, -1);
            EXPECT_EQ(error, EFBIG);
        } else {
            EXPECT_EQ(got, 0);
        }
        ::close(fd);
    }
}

}  // namespace
