#pragma once
// Which process each PID belongs to, as the lines of a log tell it: an entry where a PID's
// name changes, with the line that told it, so that it costs an entry per change rather
// than one per record.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ProcessName {
    int32_t line;  // index in m_allLogs of the line that told it
    int32_t pid;
    std::u16string name;
};

class ProcessNames {
public:
    // Takes what line `line` tells, in the order of the lines; false when it changes nothing.
    bool Tell(int32_t line, int32_t pid, std::u16string_view name) {
        const auto [last, added] = m_last.try_emplace(pid, m_entries.size());
        if (!added) {
            if (m_entries[last->second].name == name) return false;
            last->second = m_entries.size();
        }
        m_entries.push_back({line, pid, std::u16string(name)});
        return true;
    }
    const std::vector<ProcessName>& Entries() const { return m_entries; }
    void Clear() {
        m_entries.clear();
        m_last.clear();
    }

private:
    std::vector<ProcessName> m_entries;
    // The entry of each PID's present name.
    std::unordered_map<int32_t, size_t> m_last;
};
