/*
 * Checks how log lines that announce a process become names that can be looked up by line and pid.
 * The first test parses single lines and compares the event, pid and name found. The second tells
 * mentions to a ProcessNames by hand and queries the resulting lives. The last loads a large
 * generated log into a LogStore, with two thread counts, and expects the names of its lives to
 * come out of the store unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "log/CStdioFileEx.h"
#include "log/LogBytes.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"

namespace {

// Turns the facts into one comparable string, such as "start 24091 uk.co.example". The event's
// enum value indexes kEvents, so the array must keep the order of the enum. For None the pid and
// name are left out, so what a line without an event leaves in them is not compared.
std::string Told(const LineFacts& facts) {
    static const char* const kEvents[] = {"none", "start", "mention", "end"};
    if (facts.m_nProcessEvent == ProcessEvent::None) return "none";
    return std::string(kEvents[static_cast<int>(facts.m_nProcessEvent)]) + " " +
           std::to_string(facts.m_nPid) + " " + WStr(facts.m_strProcess).ToUtf8();
}

TEST(ProcessMentions, EachFormTellsItsEventPidAndName) {
    const struct {
        const char* line;
        const char* told;
    } cases[] = {
        {"01-01 10:00:00.100 I/ActivityManager(  500): Start proc 24091:uk.co.example/u0a214 "
         "for service uk.co.example/.Sync",
         "start 24091 uk.co.example"},
        {"01-01 10:00:00.100  500  520 I ActivityManager: Start proc 24091:uk.co.example:remote/"
         "u0a214 for service x",
         "start 24091 uk.co.example:remote"},
        {"I/ActivityManager(  264): Start proc com.android.systemui for service "
         "com.android.systemui/.SystemUIService: pid=429 uid=10016 gids={50016, 3002}",
         "start 429 com.android.systemui"},
        {"01-01 10:00:00.100 I/ActivityManager(  264): Process com.lemon.lemonban:pushservice "
         "(pid 4247) has died.",
         "end 4247 com.lemon.lemonban:pushservice"},
        {"01-01 10:00:00.100 I/ActivityManager(  264): Killing 2530:com.UCMobile.x86:push/u0a28 "
         "(adj 15): empty for 1807s",
         "end 2530 com.UCMobile.x86:push"},
        {"01-01 10:00:00.100 E/AndroidRuntime(10802): Process: com.whatsapp, PID: 10802",
         "mention 10802 com.whatsapp"},
        {"---------------------------- PROCESS STARTED (2155) for package br.com.example "
         "----------------------------",
         "start 2155 br.com.example"},
        {"---------------------------- PROCESS ENDED (2155) for package br.com.example "
         "----------------------------",
         "end 2155 br.com.example"},
        {"2025-01-24 11:39:19.128  2155-2201  Tag  br.com.app      D  a",
         "mention 2155 br.com.app"},
        {"05-07 14:53:01.090 21064-21064/com.example.app E/AndroidRuntime: x",
         "mention 21064 com.example.app"},
        // The same words under another tag, or out of shape, tell nothing.
        {"01-01 10:00:00.100 I/MyActivityManager(  500): Start proc 1:a/u0 for x", "none"},
        {"01-01 10:00:00.100 I/ActivityManager(  500): Start proc for service x", "none"},
        {"01-01 10:00:00.100 I/ActivityManager(  500): Start proc a.b for service x", "none"},
        {"01-01 10:00:00.100 I/ActivityManager(  500): Process a.b (pid 12) is alive", "none"},
        {"01-01 10:00:00.100 I/ActivityManager(  500): Killing all apps", "none"},
        {"01-01 10:00:00.100 E/AndroidRuntime(  500): Process: com.a PID: 12", "none"},
        {"01-01 10:00:00.100 E/AndroidRuntime(  500): FATAL EXCEPTION: main", "none"},
    };
    StrArena arena;
    LineDecoder decoder(kCodePageUtf8, false);
    // This decoder takes UTF-16 bytes, as the flag says; the one above takes the UTF-8 form of the
    // same line.
    LineDecoder wide(kCodePageUtf8, true);
    for (const auto& c : cases) {
        // A fresh LineFacts for each parse keeps an event of the previous line from passing for
        // one of this line.
        LineFacts facts;
        ParseLogBytes(c.line, decoder, arena, &facts);
        EXPECT_EQ(Told(facts), c.told) << c.line;
        // A UTF-16 line reads the same.
        const std::u16string units = WStr::FromUtf8(c.line).ToU16();
        LineFacts wideFacts;
        ParseLogBytes(BytesOfUnits(units), wide, arena, &wideFacts);
        EXPECT_EQ(Told(wideFacts), c.told) << c.line;
    }
}

ProcessMention Said(int32_t line, int32_t pid, ProcessEvent event, std::u16string name) {
    return {line, pid, event, std::move(name)};
}

TEST(ProcessNames, ALifeTakesTheNameOfItsFirstMentionFromItsFirstLine) {
    ProcessNames names;
    EXPECT_FALSE(names.IsNamed(7));
    // Running before the log began: named by its crash, from line 0.
    EXPECT_TRUE(names.Tell(Said(5, 7, ProcessEvent::Mention, u"old.app")));
    EXPECT_FALSE(names.Tell(Said(6, 7, ProcessEvent::Mention, u"other"))) << "named already";
    EXPECT_TRUE(names.Tell(Said(8, 7, ProcessEvent::End, u"old.app")));
    EXPECT_FALSE(names.IsNamed(7)) << "the life after a death has no name yet";
    EXPECT_TRUE(names.Tell(Said(12, 7, ProcessEvent::Start, u"new.app")));
    EXPECT_TRUE(names.Tell(Said(20, 9, ProcessEvent::Start, u"new.app")));
    const struct {
        int32_t line, pid;
        const char16_t* name;
    } cases[] = {
        {0, 7, u"old.app"}, {8, 7, u"old.app"},  {9, 7, u""},
        {11, 7, u""},       {12, 7, u"new.app"}, {99, 7, u"new.app"},
        {19, 9, u""},       {20, 9, u"new.app"}, {5, 3, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.NameAt(c.line, c.pid), c.name) << c.line << " " << c.pid;
    EXPECT_TRUE(names.IsNamed(7));
    // Two lives bear the name new.app, yet it is listed once. The list does not follow the order
    // of telling, in which old.app came first.
    EXPECT_EQ(names.KnownNames(), (std::vector<std::u16string>{u"new.app", u"old.app"}));
    // Clearing must change the version too, so that whoever compares versions notices that the
    // names are gone.
    const uint64_t version = names.Version();
    names.Clear();
    EXPECT_NE(names.Version(), version);
    EXPECT_TRUE(names.KnownNames().empty());
    EXPECT_EQ(names.NameAt(12, 7), u"");
}

// A load's batches are parsed apart and their mentions joined in line order: the lives must
// come out as one thread's walk has them, wherever a cut falls.
TEST(ProcessNames, ALoadTellsTheStoreEveryLifeWhereverItsBatchesAreCut) {
    std::string text;
    std::vector<int32_t> starts;
    for (int32_t k = 0; text.size() < (size_t(5) << 20); ++k) {
        const int32_t line = static_cast<int32_t>(starts.size()) * 50;
        starts.push_back(line);
        text += "01-01 10:00:00.100 I/ActivityManager(  500): Start proc 1234:app.n" +
                std::to_string(k) + "/u0a1 for service x\n";
        // These lines count as mentions, so a batch cut in the middle of a life still sees its
        // name, but without the Start. Joining must not take that for a new life.
        for (int i = 0; i < 48; ++i)
            text += "2025-01-24 11:39:19.128  1234-1234  Tag  app.n" + std::to_string(k) +
                    "  D  a studio line naming its package again\n";
        text += "01-01 10:00:00.100 I/ActivityManager(  500): Process app.n" + std::to_string(k) +
                " (pid 1234) has died\n";
    }
    const TempDir dir;
    const std::string path = dir.Write("lives.log", text);
    for (const int threads : {0, 2}) {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
        LogStore store;
        LoadRecords(file, store, threads);
        // The lookups below use line numbers as record indexes, which holds only if every text
        // line became one record.
        ASSERT_EQ(store.m_allLogs.GetSize(), static_cast<int32_t>(starts.size()) * 50);
        for (size_t k = 0; k < starts.size(); ++k) {
            const std::u16string name = WStr::FromUtf8("app.n" + std::to_string(k)).ToU16();
            ASSERT_EQ(store.m_processNames.NameAt(starts[k], 1234), name) << threads << " " << k;
            // The line of the death, 49 after the start, still belongs to the life that ends
            // there.
            ASSERT_EQ(store.m_processNames.NameAt(starts[k] + 49, 1234), name);
        }
        EXPECT_FALSE(store.m_processNames.IsNamed(1234)) << "the last life died";
        EXPECT_EQ(store.m_processNames.KnownNames().size(), starts.size());
        store.ResetLogStore();
        EXPECT_TRUE(store.m_processNames.KnownNames().empty());
    }
}

}  // namespace
