#pragma once
// The tags of the generated log, ranked so that their frequencies fall off as in real
// logs: a few framework tags write most lines, most tags write a few.
#include <array>
#include <string>
#include <vector>

#include "gen/LeveledTemplates.h"
#include "gen/ProcessTable.h"
#include "gen/WeightedPicker.h"

struct TagEntry {
    std::string name;
    bool anyApp = false;  // written by whichever app happens to speak
    size_t process = 0;   // the writing process otherwise
    std::array<std::vector<TemplateBook::Id>, kLevelCount> messages;  // its own, by level

    bool HasMessages() const noexcept {
        for (const auto& level : messages) {
            if (!level.empty()) return true;
        }
        return false;
    }
};

class TagTable {
public:
    static constexpr size_t kTagCount = 200;

    TagTable(Rng& rng, TemplateBook& book, ProcessTable& processes);

    const TagEntry& Pick(Rng& rng) const { return m_tags[m_picker.Pick(rng)]; }
    // One of the tags that apps made up for themselves.
    const TagEntry& PickAppTag(Rng& rng) const {
        return m_tags[m_appTags[rng.Below(static_cast<uint32_t>(m_appTags.size()))]];
    }
    size_t Writer(const TagEntry& tag, const ProcessTable& processes, Rng& rng) const {
        return tag.anyApp ? processes.PickApp(rng) : tag.process;
    }

private:
    void AddAppTags(Rng& rng, ProcessTable& processes);

    std::vector<TagEntry> m_tags;  // by rank
    std::vector<size_t> m_appTags;
    WeightedPicker m_picker;
};
