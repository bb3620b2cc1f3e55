#pragma once
// Line index to row index, for the marker bars.
//
// Error lines and shown rows are entered in increasing line order, so the map is a sorted
// array that appends in constant time, empties without freeing entry by entry and walks
// in line order; only a bookmark set between existing keys moves entries.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "log/LogIndex.h"

class IntMap {
public:
    using Entry = std::pair<LineIndex, RowIndex>;

    IntMap() = default;
    IntMap(std::initializer_list<Entry> entries) {
        for (const auto& [key, value] : entries) SetAt(key, value);
    }

    void SetAt(LineIndex key, RowIndex value) {
        if (m_entries.empty() || m_entries.back().first < key) {
            m_entries.emplace_back(key, value);
            return;
        }
        const auto at = Find(key);
        if (at != m_entries.end() && at->first == key)
            at->second = value;
        else
            m_entries.insert(at, Entry(key, value));
    }
    void RemoveKey(LineIndex key) {
        const auto at = Find(key);
        if (at != m_entries.end() && at->first == key) m_entries.erase(at);
    }
    bool Lookup(LineIndex key, RowIndex& value) const {
        const auto at = LowerBound(key);
        if (at == m_entries.end() || at->first != key) return false;
        value = at->second;
        return true;
    }
    void RemoveAll() { m_entries.clear(); }
    // Makes room for `count` more entries, so that setting as many keys cannot fail. The room
    // grows by half at least, as appends would grow it, so that a pass that reserves once per
    // run of entries copies the map a few times only.
    void ReserveMore(size_t count) {
        const size_t needed = m_entries.size() + count;
        if (needed > m_entries.capacity())
            m_entries.reserve(std::max(needed, m_entries.capacity() * 3 / 2));
    }

    // Sets (when `set`) or removes one key, as one step of ApplyChanges.
    struct Change {
        LineIndex key;
        RowIndex value;
        bool set;
    };
    // Applies changes given in strictly increasing key order in one merge, so that a
    // million of them cost one pass over the map instead of a move of it per change.
    void ApplyChanges(const std::vector<Change>& changes) {
        if (changes.empty()) return;
        std::vector<Entry> merged;
        merged.reserve(m_entries.size() + changes.size());
        auto old = m_entries.begin();
        for (const Change& change : changes) {
            while (old != m_entries.end() && old->first < change.key) merged.push_back(*old++);
            if (old != m_entries.end() && old->first == change.key) ++old;
            if (change.set) merged.emplace_back(change.key, change.value);
        }
        merged.insert(merged.end(), old, m_entries.end());
        m_entries = std::move(merged);
    }

    // The first entry whose key is not below `key`, in increasing key order.
    std::vector<Entry>::const_iterator LowerBound(LineIndex key) const {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key, KeyBelow);
    }
    size_t GetCount() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }

    // Entries in increasing key order.
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    friend bool operator==(const IntMap&, const IntMap&) = default;

private:
    static bool KeyBelow(const Entry& entry, LineIndex key) { return entry.first < key; }

    std::vector<Entry>::iterator Find(LineIndex key) {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key, KeyBelow);
    }

    std::vector<Entry> m_entries;
};
