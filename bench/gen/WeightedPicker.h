#pragma once
// Picks an index with a probability proportional to its integer weight. Integer weights
// keep the choice exact, so no floating-point library can move a seed's output.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "gen/Rng.h"

class WeightedPicker {
public:
    WeightedPicker() = default;
    explicit WeightedPicker(const std::vector<uint64_t>& weights) {
        m_cumulative.reserve(weights.size());
        uint64_t total = 0;
        for (uint64_t weight : weights) m_cumulative.push_back(total += weight);
    }

    // Weights 1/(1 + flatten), 1/(2 + flatten), ... : the skew of word and tag frequencies
    // in real text; a larger `flatten` takes share from the first few.
    static WeightedPicker Zipf(size_t count, uint64_t flatten = 0) {
        std::vector<uint64_t> weights(count);
        for (size_t rank = 0; rank < count; ++rank) {
            weights[rank] = (uint64_t(1) << 40) / (rank + 1 + flatten);
        }
        return WeightedPicker(weights);
    }

    size_t Pick(Rng& rng) const noexcept {
        const uint64_t point = rng.Below64(m_cumulative.back());
        return static_cast<size_t>(
            std::upper_bound(m_cumulative.begin(), m_cumulative.end(), point) -
            m_cumulative.begin());
    }

    size_t size() const noexcept { return m_cumulative.size(); }

private:
    std::vector<uint64_t> m_cumulative;
};
