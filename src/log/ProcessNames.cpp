/*
 * Turns the mentions of processes in log lines into a list of lives per PID, and answers which
 * name a PID had at a given line. ProcessMentions gathers mentions without a lock and drops
 * repeats; ProcessNames takes them in line order, and its public methods lock m_lock around
 * TellLocked, NameIndex and the lookups. A life holds an index into m_names, so the two must
 * change together.
 */
#include "log/ProcessNames.h"

#include <algorithm>

#include "log/LogParser.h"

void ProcessMentions::Tell(int32_t line, const LineFacts& facts) {
    if (facts.m_nProcessEvent == ProcessEvent::None) return;
    // The size is the index of the entry pushed below.
    const auto [last, added] = m_last.try_emplace(facts.m_nPid, m_entries.size());
    if (!added) {
        const ProcessMention& before = m_entries[last->second];
        // Only a plain mention that repeats the PID's last entry is dropped. Mention "a", mention
        // "a", end, mention "a" keeps three entries, since the last may name a new life.
        if (facts.m_nProcessEvent == ProcessEvent::Mention &&
            before.event == ProcessEvent::Mention && before.name == facts.m_strProcess)
            return;
        last->second = m_entries.size();
    }
    m_entries.push_back({line, facts.m_nPid, facts.m_nProcessEvent, facts.m_strProcess});
}

bool ProcessNames::Tell(const ProcessMention& mention) {
    std::lock_guard lock(m_lock);
    return TellLocked(mention);
}

void ProcessNames::TellAll(std::span<const ProcessMention> mentions) {
    std::lock_guard lock(m_lock);
    for (const ProcessMention& mention : mentions) TellLocked(mention);
}

bool ProcessNames::TellLocked(const ProcessMention& mention) {
    std::vector<ProcessLife>& lives = m_lives[mention.pid];
    if (lives.empty()) lives.push_back({0, ProcessLife::kUnnamed});
    // Only a name that some life takes is known: a mention of a named life adds none.
    auto name = [&] {
        return mention.name.empty() ? ProcessLife::kUnnamed : NameIndex(mention.name);
    };
    bool changed = false;
    if (mention.event == ProcessEvent::Start && mention.line > lives.back().first) {
        lives.push_back({mention.line, name()});
        changed = true;
    } else if (lives.back().name == ProcessLife::kUnnamed && !mention.name.empty()) {
        lives.back().name = name();
        changed = true;
    }
    if (mention.event == ProcessEvent::End) {
        // The ending line still belongs to the life it ends, hence the + 1.
        lives.push_back({mention.line + 1, ProcessLife::kUnnamed});
        changed = true;
    }
    if (changed) ++m_nVersion;
    return changed;
}

int32_t ProcessNames::NameIndex(const std::u16string& name) {
    const auto [found, added] =
        m_nameIndexes.try_emplace(name, static_cast<int32_t>(m_names.size()));
    // Names are only appended until Clear, so the indexes that lives hold stay right.
    if (added) m_names.push_back(name);
    return found->second;
}

void ProcessNames::Clear() {
    std::lock_guard lock(m_lock);
    m_lives.clear();
    m_names.clear();
    m_nameIndexes.clear();
    // Raised, not set back to zero, so that a caller comparing versions notices the emptying.
    ++m_nVersion;
}

std::u16string ProcessNames::NameAt(int32_t line, int32_t pid) const {
    std::lock_guard lock(m_lock);
    const auto found = m_lives.find(pid);
    if (found == m_lives.end()) return {};
    const std::vector<ProcessLife>& lives = found->second;
    auto after =
        std::upper_bound(lives.begin(), lives.end(), line,
                         [](int32_t at, const ProcessLife& life) { return at < life.first; });
    if (after == lives.begin()) return {};
    const int32_t name = std::prev(after)->name;
    return name == ProcessLife::kUnnamed ? std::u16string() : m_names[static_cast<size_t>(name)];
}

bool ProcessNames::IsNamed(int32_t pid) const {
    std::lock_guard lock(m_lock);
    const auto found = m_lives.find(pid);
    return found != m_lives.end() && found->second.back().name != ProcessLife::kUnnamed;
}

std::vector<std::u16string> ProcessNames::KnownNames() const {
    std::vector<std::u16string> names;
    {
        std::lock_guard lock(m_lock);
        names = m_names;
    }
    // Sorted after the lock is released, so writers wait only for the copy.
    std::sort(names.begin(), names.end());
    return names;
}

void ProcessNames::ReadLives(const std::function<void(const std::vector<std::u16string>& names,
                                                      const ProcessLifeMap& lives)>& read) const {
    std::lock_guard lock(m_lock);
    // Runs under m_lock, so `read` must not call this object's other methods nor keep the
    // references.
    read(m_names, m_lives);
}

uint64_t ProcessNames::Version() const {
    std::lock_guard lock(m_lock);
    return m_nVersion;
}

size_t ProcessNames::TableBytes() const {
    std::lock_guard lock(m_lock);
    size_t bytes =
        m_lives.bucket_count() * sizeof(void*) + m_nameIndexes.bucket_count() * sizeof(void*);
    for (const auto& [pid, lives] : m_lives)
        bytes += sizeof(std::pair<const int32_t, std::vector<ProcessLife>>) + 2 * sizeof(void*) +
                 lives.capacity() * sizeof(ProcessLife);
    // Each name counts twice, as it is held in m_names and again as a key of m_nameIndexes.
    for (const std::u16string& name : m_names)
        bytes +=
            2 * (sizeof(std::u16string) + name.capacity() * sizeof(char16_t)) + 3 * sizeof(void*);
    return bytes;
}
