// Seedable random source. The mapping from raw bits to ranges is our own, so a
// seed gives the same numbers with every standard library.
#pragma once
#include <cstdint>
#include <random>

namespace hh {

class Random {
public:
    explicit Random(uint32_t seed = 12345) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }
    /// Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<int64_t>((uint64_t(gen_()) * span) >> 32));
    }
    /// Float in [min, max].
    float range(float min, float max) { return min + (max - min) * value(); }
    /// Float in [0, 1].
    float value() { return static_cast<float>(gen_() >> 8) / static_cast<float>((1u << 24) - 1); }

private:
    std::mt19937 gen_;
};

}  // namespace hh
