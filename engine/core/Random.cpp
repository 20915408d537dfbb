/*
 * Expands a 64-bit seed into four 32-bit state words, then derives every integer and float from
 * NextU32. Equal seeds followed by the same calls give the same values, but a bounded integer draw
 * may consume more than one step of the sequence.
 */
#include "engine/core/Random.h"

namespace hc {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
    // An all-zero state would produce zeros forever, since the update only xors, shifts and
    // rotates.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint32_t span = uint32_t(int64_t(maxExclusive) - int64_t(min));
    // Lemire's multiply-and-reject: no modulo bias.
    uint64_t m = uint64_t(NextU32()) * span;
    uint32_t low = uint32_t(m);
    if (low < span) {
        // This is 2^32 mod span, the number of surplus low values to redraw. For span 6 it is 4,
        // so low values 0 to 3 are rejected.
        const uint32_t threshold = uint32_t(-span) % span;
        while (low < threshold) {
            m = uint64_t(NextU32()) * span;
            low = uint32_t(m);
        }
    }
    return int(int64_t(min) + int64_t(m >> 32));
}

int Random::RangeInclusive(int min, int max) {
    if (max < min) return min;
    // Here max + 1 would overflow, so the range is drawn one lower and shifted back; the full int
    // range needs no bounding.
    if (max == INT32_MAX) {
        if (min == INT32_MIN) return int(NextU32());
        return Range(min - 1, max) + 1;
    }
    return Range(min, max + 1);
}

float Random::Value() {
    return float(NextU32() >> 8) / float((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace hc
