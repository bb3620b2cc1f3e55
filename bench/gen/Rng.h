#pragma once
// The generator's only source of chance: xoshiro256** seeded through splitmix64. Written
// out here rather than taken from <random> so that a seed names the same bytes on every
// compiler and library version.
#include <cstdint>

class Rng {
public:
    explicit Rng(uint64_t seed) noexcept {
        for (uint64_t& word : m_state) word = SplitMix64(seed);
    }

    uint64_t Next() noexcept {
        const uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
        const uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = Rotl(m_state[3], 45);
        return result;
    }

    // A number in [0, bound); the multiply-shift mapping is biased by less than 2^-32.
    uint32_t Below(uint32_t bound) noexcept {
        return static_cast<uint32_t>(((Next() >> 32) * bound) >> 32);
    }

    // A number in [low, high].
    uint32_t Between(uint32_t low, uint32_t high) noexcept { return low + Below(high - low + 1); }

    // True with a probability of `perMillion` in a million.
    bool Chance(uint32_t perMillion) noexcept { return Below(1000000) < perMillion; }

    // A number in [0, bound) for 64-bit bounds.
    uint64_t Below64(uint64_t bound) noexcept {
        return static_cast<uint64_t>((static_cast<unsigned __int128>(Next()) * bound) >> 64);
    }

    static uint64_t SplitMix64(uint64_t& state) noexcept {
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    static uint64_t Rotl(uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

    uint64_t m_state[4];
};
