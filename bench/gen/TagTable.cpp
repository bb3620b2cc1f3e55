/*
 * Builds the ranked tag list in the constructor: system tags first, then app tags up to kTagCount,
 * then a shuffle of the lower ranks. The system tags' messages are compiled into the shared book
 * and kept here as ids grouped by level. A tag's index in m_tags is its rank, and m_appTags and
 * m_picker work with those indexes, so the order must be final before they are filled.
 */
#include "gen/TagTable.h"

#include <set>
#include <utility>

#include "gen/Vocabulary.h"

namespace {

// The most talkative framework tags keep the top ranks; the rest are shuffled in with
// the apps' tags.
constexpr size_t kFixedRanks = 12;

}  // namespace

TagTable::TagTable(Rng& rng, TemplateBook& book, ProcessTable& processes) {
    for (const KnownTag& known : vocab::SystemTags()) {
        TagEntry entry;
        entry.name = known.tag;
        switch (known.home) {
            case TagHome::SystemServer:
                entry.process = ProcessTable::kSystemServer;
                break;
            case TagHome::Daemon:
                entry.process = processes.FindOrStart(known.daemon, rng);
                break;
            case TagHome::AnyApp:
                entry.anyApp = true;
                break;
        }
        for (const LeveledTemplate& message : CompileLeveled(book, known.templates)) {
            entry.messages[message.level].push_back(message.id);
        }
        m_tags.push_back(std::move(entry));
    }
    AddAppTags(rng, processes);

    // Fisher-Yates over ranks 12 and up: with 200 tags the first swap pairs i = 199 with a partner
    // from 12 to 199. AddAppTags has already filled the table, so size() - 1 cannot wrap.
    for (size_t i = m_tags.size() - 1; i > kFixedRanks; --i) {
        std::swap(m_tags[i],
                  m_tags[kFixedRanks + rng.Below(static_cast<uint32_t>(i - kFixedRanks + 1))]);
    }
    for (size_t i = 0; i < m_tags.size(); ++i) {
        if (!m_tags[i].anyApp && !m_tags[i].HasMessages()) m_appTags.push_back(i);
    }
    // The busiest tag writes about a tenth of the lines, as on real devices.
    m_picker = WeightedPicker::Zipf(m_tags.size(), 2);
}

void TagTable::AddAppTags(Rng& rng, ProcessTable& processes) {
    std::set<std::string> names;
    for (const TagEntry& entry : m_tags) names.insert(entry.name);
    const auto add = [&](std::string name) {
        if (!names.insert(name).second) return;
        TagEntry entry;
        entry.name = std::move(name);
        entry.process = processes.PickApp(rng);
        m_tags.push_back(std::move(entry));
    };
    for (std::string_view tag : vocab::FixedAppTags()) add(std::string(tag));
    const auto& prefixes = vocab::TagPrefixes();
    const auto& suffixes = vocab::TagSuffixes();
    // A repeated name adds nothing and is drawn again, so the loop ends only if the vocabulary can
    // form enough distinct prefix-suffix pairs.
    while (m_tags.size() < kTagCount) {
        add(std::string(prefixes[rng.Below(static_cast<uint32_t>(prefixes.size()))]) +
            std::string(suffixes[rng.Below(static_cast<uint32_t>(suffixes.size()))]));
    }
}
