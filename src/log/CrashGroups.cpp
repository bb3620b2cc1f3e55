/*
 * Gathers crashes of equal signature into groups, each holding indexes into `crashes` in line
 * order, and puts the group with the latest crash first.
 */
#include "log/CrashGroups.h"

#include <algorithm>
#include <string>
#include <unordered_map>

std::vector<CrashGroup> GroupCrashes(const std::vector<Crash>& crashes) {
    std::vector<CrashGroup> groups;
    std::unordered_map<std::u16string, size_t> bySignature;
    // Folding can make a crash's first line earlier than the one before it in the list.
    std::vector<size_t> order(crashes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return crashes[a].FirstLine() < crashes[b].FirstLine();
    });
    for (const size_t i : order) {
        // The size is the index a new group would take; a signature already there keeps its own.
        const auto [found, added] = bySignature.try_emplace(crashes[i].signature, groups.size());
        if (added) groups.emplace_back();
        groups[found->second].occurrences.push_back(i);
    }
    auto newest = [&](const CrashGroup& group) {
        return crashes[group.occurrences.back()].FirstLine();
    };
    std::stable_sort(groups.begin(), groups.end(), [&](const CrashGroup& a, const CrashGroup& b) {
        return newest(a) > newest(b);
    });
    return groups;
}
