#pragma once
// Which process each PID belongs to, as the log tells it. A PID's lines form lives: a life
// begins where a start line names the PID and right after a line that ends it, and takes the
// name of its first mention, wherever in the life that falls. So a process that was running
// before the log began is named by its crash or death, and a PID that the system hands to
// another process is named anew from that process's start on.
//
// The table costs an entry per life, not per record. It has its own lock, held only for a
// short step, so that the window can ask for names while a load or a pass holds the store.
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "log/ProcessEvent.h"

struct LineFacts;

struct ProcessMention {
    int32_t line;  // index in m_allLogs of the line that told it
    int32_t pid;
    ProcessEvent event;
    std::u16string name;
};

struct ProcessLife {
    static constexpr int32_t kUnnamed = -1;
    int32_t first;  // the line it begins at
    int32_t name;   // its index among the table's names, or kUnnamed
};
// Each PID's lives in line order; the first begins at line 0.
using ProcessLifeMap = std::unordered_map<int32_t, std::vector<ProcessLife>>;

// The mentions of a run of lines as a parse thread meets them, without the repeats of a name
// that every line of the IDE's log names, so that a batch keeps an entry per change.
class ProcessMentions {
public:
    void Tell(int32_t line, const LineFacts& facts);
    const std::vector<ProcessMention>& Entries() const { return m_entries; }
    void Clear() {
        m_entries.clear();
        m_last.clear();
    }

private:
    std::vector<ProcessMention> m_entries;
    // The entry each PID was told in last.
    std::unordered_map<int32_t, size_t> m_last;
};

class ProcessNames {
public:
    // Takes mentions in the order of their lines; true when one began or named a life.
    bool Tell(const ProcessMention& mention);
    void TellAll(std::span<const ProcessMention> mentions);
    void Clear();

    // The name of the life of `pid` that line `line` falls in; empty when it has none.
    std::u16string NameAt(int32_t line, int32_t pid) const;
    // Whether the present life of `pid` has a name.
    bool IsNamed(int32_t pid) const;
    // Every name known, sorted, each once.
    std::vector<std::u16string> KnownNames() const;
    // Runs `read` on the names and the lives while nothing changes them.
    void ReadLives(const std::function<void(const std::vector<std::u16string>& names,
                                            const ProcessLifeMap& lives)>& read) const;
    // Changes whenever a life begins or is named, or the table is emptied.
    uint64_t Version() const;
    // The memory the table takes, roughly.
    size_t TableBytes() const;

private:
    bool TellLocked(const ProcessMention& mention);
    int32_t NameIndex(const std::u16string& name);

    mutable std::mutex m_lock;
    // Guarded by m_lock.
    ProcessLifeMap m_lives;
    std::vector<std::u16string> m_names;
    std::unordered_map<std::u16string, int32_t> m_nameIndexes;
    uint64_t m_nVersion = 0;
};
