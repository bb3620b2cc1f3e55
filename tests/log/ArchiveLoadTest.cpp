#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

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

struct Counted {
    LoadEnd end;
    int32_t rows;
};

// For logs too large to compare row by row.
Counted LoadAndCount(const std::string& path) {
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
    LogStore store;
    const LoadEnd end = LoadRecords(file, store, 2).end;
    return {end, store.m_allLogs.GetSize()};
}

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

// An archive inside an archive opens as the outer one would, as a forwarded bugreport (the zip of
// the bugreport's zip) does; an archive one level deeper holds no log that is shown.
TEST(ArchiveLoad, AnArchiveInsideAnotherOpensItsLog) {
    TempDir dir;
    const std::string report = "bugreport-dev-2026.txt";
    const Loaded expected = Load(dir.Write(report, GeneratedLog(5000)));
    ASSERT_EQ(expected.end, LoadEnd::Complete);
    dir.Write("version.txt", "2.0\n");
    dir.Write("picture.png", std::string(9000, '\0'));
    const std::string at = "cd " + dir.Path("") + " && ";
    Pack(at + "zip -q report.zip version.txt " + report + " && gzip -c " + report + " >log.gz");
    // zip stores a .zip as it is unless told to pack it anyway.
    Pack(at + "zip -q stored.zip report.zip && zip -q -n .none packed.zip report.zip picture.png");
    Pack(at +
         "zip -q gz.zip log.gz && gzip -c report.zip >report.zip.gz && xz -c log.gz >log.gz.xz");
    Pack(at + "zip -q deep.zip stored.zip && zip -q deeper.zip -n .none gz.zip");
    // A bugreport's zip comes before a note sent with it.
    Pack(at + "cp report.zip bugreport-dev-2026.zip && zip -q noted.zip version.txt " +
         "bugreport-dev-2026.zip");
    const struct {
        std::string archive, member;
        bool shown;
    } cases[] = {
        {"stored.zip", "report.zip/" + report, true},
        {"packed.zip", "report.zip/" + report, true},
        {"noted.zip", "bugreport-dev-2026.zip/" + report, true},
        {"gz.zip", "log.gz", true},
        {"report.zip.gz", report, true},
        {"log.gz.xz", "", true},
        {"deep.zip", "stored.zip/report.zip", false},
        {"deeper.zip", "gz.zip/log.gz", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const Loaded got = Load(dir.Path(c.archive));
        EXPECT_EQ(got.member, c.member);
        EXPECT_EQ(got.end, c.shown ? LoadEnd::Complete : LoadEnd::ReadError);
        EXPECT_TRUE(got.rows == (c.shown ? expected.rows : std::vector<std::u16string>{}));
    }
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

// A zip member's checksum is checked at its end, once its text has been read: every line of a
// member that fails it is kept, as is every line before a fault in the archive that holds it.
TEST(ArchiveLoad, AFailedChecksumKeepsTheLinesBeforeIt) {
    TempDir dir;
    const std::string plain = dir.Write("a.log", GeneratedLog(20000));
    const size_t lines = Load(plain).rows.size();
    Pack("zip -q -0 -j " + dir.Path("a.zip") + " " + plain);
    std::string bytes = ReadFileBytes(dir.Path("a.zip"));
    const size_t at = bytes.find("message 10000");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'M';
    dir.Write("bad.zip", bytes);
    Pack("cd " + dir.Path("") + " && zip -q held.zip bad.zip && gzip -c bad.zip >bad.zip.gz");
    // A sound gzip file in a zip that stores the wrong checksum for it.
    Pack("gzip -c " + plain + " >" + dir.Path("a.gz") + " && zip -q -0 -j " + dir.Path("gz.zip") +
         " " + dir.Path("a.gz"));
    bytes = ReadFileBytes(dir.Path("gz.zip"));
    for (size_t header = bytes.find("PK\x03\x04"); header != std::string::npos;
         header = bytes.find("PK\x01\x02", header + 4))
        bytes[header + (bytes[header + 2] == '\x03' ? 14 : 16)] ^= 1;
    dir.Write("gz-crc.zip", bytes);
    for (const std::string name : {"bad.zip", "held.zip", "bad.zip.gz", "gz-crc.zip"}) {
        SCOPED_TRACE(name);
        const Loaded got = Load(dir.Path(name));
        EXPECT_EQ(got.end, LoadEnd::ReadError);
        EXPECT_EQ(got.rows.size(), lines);
    }
}

// A log is read whole however well it packs: copies of one chatty line pack some 300 times in
// gzip and thousands of times in xz and zstd.
TEST(ArchiveLoad, ALogThatPacksWellOpensWhole) {
    TempDir dir;
    const std::string line =
        "01-02 03:04:05.678  1234  5678 D ConnectivityService: NetworkAgentInfo [WIFI () - 100] "
        "validation passed, score 60\n";
    constexpr int32_t kLines = 1000000;
    std::string text;
    text.reserve(line.size() * kLines);
    for (int32_t i = 0; i < kLines; ++i) text += line;
    const std::string plain = dir.Write("chatty.log", text);
    for (const std::string tool : {"gzip -c", "xz -T2 -c", "zstd -q -c"}) {
        SCOPED_TRACE(tool);
        const std::string path = dir.Path("packed");
        Pack(tool + " " + plain + " >" + path);
        const Counted got = LoadAndCount(path);
        EXPECT_EQ(got.end, LoadEnd::Complete);
        EXPECT_EQ(got.rows, kLines);
    }
}

// Sanitizers reserve far more address space than any limit that would bite here, so their
// builds leave this case out.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A gzip file of `copies` copies of `block`: each copy is packed on its own and flushed, so
// the file holds its packed bytes again and again, and a bomb of any size takes no time to
// make.
std::string RepeatedGzip(const std::string& block, size_t copies) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string packed(deflateBound(&z, block.size()) + 16, '\0');
    const auto pack = [&](const std::string& input, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        z.avail_in = static_cast<uInt>(input.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = static_cast<uInt>(packed.size());
        EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
        return packed.substr(0, packed.size() - z.avail_out);
    };
    const std::string copy = pack(block, Z_FULL_FLUSH), last = pack("", Z_FINISH);
    deflateEnd(&z);
    std::string file("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10);
    const uLong blockCrc =
        crc32(0, reinterpret_cast<const Bytef*>(block.data()), uInt(block.size()));
    uLong crc = crc32(0, nullptr, 0);
    for (size_t i = 0; i < copies; ++i) {
        file += copy;
        crc = crc32_combine(crc, blockCrc, z_off_t(block.size()));
    }
    file += last;
    const uint64_t size = uint64_t(block.size()) * copies;
    for (const uint64_t word : {uint64_t(crc), size})
        for (int shift = 0; shift < 32; shift += 8) file += char((word >> shift) & 0xFF);
    return file;
}

uint64_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * uint64_t(sysconf(_SC_PAGE_SIZE));
}

// A bomb ends within the memory the process may use and keeps what it read: a run of zeros,
// whose pieces make rows that hold nothing, at a text of twice that memory, past which no log
// could open whole; one endless line when its rows have taken that memory.
TEST(ArchiveLoad, ABombEndsWithinMemory) {
    TempDir dir;
    constexpr size_t kBlock = size_t(1) << 20;
    constexpr uint64_t kText = uint64_t(4) << 30;
    const std::string zeros =
        dir.Write("zeros.gz", RepeatedGzip(std::string(kBlock, '\0'), kText / kBlock));
    const std::string line =
        dir.Write("line.gz", RepeatedGzip(std::string(kBlock, 'a'), kText / kBlock));
    const auto loadUnderLimit = [&](const std::string& path, LoadEnd end, bool atTheLimit) {
        mallopt(M_ARENA_MAX, 1);
        const rlim_t memory = AddressSpaceInUse() + (rlim_t(512) << 20);
        const rlimit rl{memory, memory};
        if (setrlimit(RLIMIT_AS, &rl) != 0) return 1;
        const Counted got = LoadAndCount(path);
        if (got.end != end) return 2;
        const int64_t piecesAtTheLimit = int64_t(2 * memory / CStdioFileEx::kMaxPieceBytes);
        if (atTheLimit) return std::abs(got.rows - piecesAtTheLimit) <= 1 ? 0 : 3;
        return got.rows > 0 && got.rows < piecesAtTheLimit ? 0 : 4;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(loadUnderLimit(zeros, LoadEnd::ReadError, true)),
                testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(loadUnderLimit(line, LoadEnd::OutOfMemory, false)),
                testing::ExitedWithCode(0), "");
}
#endif

// A bomb ends at the limit, however long its one line; a text of exactly the limit ends well.
TEST(ArchiveLoad, InflatingPastTheLimitFails) {
    TempDir dir;
    const std::string zeros = dir.Write("zeros", std::string(size_t(4) << 20, '\0'));
    Pack("gzip -c " + zeros + " >" + dir.Path("zeros.gz"));
    for (const uint64_t limit : {uint64_t(1) << 20, uint64_t(4) << 20}) {
        const int fd = ::open(dir.Path("zeros.gz").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ArchiveReader reader;
        ASSERT_TRUE(reader.Open(fd, ArchiveKindOfFile(fd)));
        reader.SetTextLimit(limit);
        std::vector<char> buffer(300000);
        uint64_t total = 0;
        ssize_t got;
        while ((got = reader.Read(buffer.data(), buffer.size())) > 0) total += uint64_t(got);
        const int error = errno;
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
