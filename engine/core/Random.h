// Seedable uniform random source with the same results on every platform (xoshiro128** with an
// unbiased bounded draw; no standard-library distributions, whose output varies by vendor).
#pragma once

#include <cstdint>

namespace hc {

class Random {
public:
    explicit Random(uint64_t seed = 0x9e3779b97f4a7c15ull) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    // Integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Integer in [min, max], both ends included.
    int RangeInclusive(int min, int max);
    // Float in [min, max], both ends included.
    float Range(float min, float max);
    // Float in [0, 1].
    float Value();

private:
    uint32_t s_[4];
};

}  // namespace hc
