#pragma once
// The command-line tool's crash list: one crash a line (its first line's number, time, PID,
// process, kind, signature and headline), or one signature a line with its count, fields
// separated by tabs.
#include <cstdio>
#include <string>
#include <vector>

#include "filter/LogEngine.h"
#include "log/Crash.h"
#include "log/CrashGroups.h"

class CrashWriter {
public:
    explicit CrashWriter(const LogEngine& engine) : m_engine(engine) {}

    void Write(const Crash& crash) {
        std::string line = std::to_string(crash.FirstLine() + 1);
        for (const std::u16string& field :
             {TimeOf(crash), Digits(crash.pid), ProcessOf(crash),
              std::u16string(CrashKindText(crash.kind)), crash.signature, crash.headline})
            Add(line, field);
        std::printf("%s\n", line.c_str());
    }

    // Count, kind, process, the newest's time, signature and the newest's headline.
    void WriteGroups(const std::vector<Crash>& crashes) {
        for (const CrashGroup& group : GroupCrashes(crashes)) {
            const Crash& newest = crashes[group.occurrences.back()];
            std::string line = std::to_string(group.occurrences.size());
            for (const std::u16string& field :
                 {std::u16string(CrashKindText(newest.kind)), ProcessOf(newest), TimeOf(newest),
                  newest.signature, newest.headline})
                Add(line, field);
            std::printf("%s\n", line.c_str());
        }
    }

private:
    std::u16string ProcessOf(const Crash& crash) const {
        return crash.process.empty() ? m_engine.ProcessNameAt(crash.FirstLine(), crash.pid)
                                     : crash.process;
    }
    static std::u16string Digits(int32_t number) {
        const std::string digits = std::to_string(number);
        return {digits.begin(), digits.end()};
    }
    static std::u16string TimeOf(const Crash& crash) {
        std::u16string time = crash.date.ToU16();
        if (!time.empty() && !crash.time.empty()) time += u' ';
        return time + crash.time.ToU16();
    }
    // A field after a tab, with the tabs and line ends a message may hold made spaces.
    static void Add(std::string& line, const std::u16string& field) {
        line += '\t';
        for (const char c : WStr(field).ToUtf8())
            line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }

    const LogEngine& m_engine;
};
