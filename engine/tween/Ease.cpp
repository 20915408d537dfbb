// The curve formulas. Endpoints are pinned so a finished tween never lands a hair off its value.
#include "engine/tween/Ease.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace hc {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas joined end to end, each meeting the next at height 1. n is d squared, so the
// first arc reaches 1 at t = 1/d. Each later arc subtracts its centre and adds a floor: for the
// second, the half width 0.5/d gives n * t * t = 0.25, and 0.25 + 0.75 = 1. For t = 0.5 the second
// arc applies: t becomes about -0.0455 and the result is 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Indexed by the enum's integer value, so the order must match Ease exactly. A name left out still
// compiles, but shifts or empties entries.
constexpr std::string_view kNames[kEaseCount] = {
    "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
    "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
    "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
    "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
    "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
    "InOutBounce",
};

}  // namespace

float Evaluate(Ease ease, float t) {
    // The formulas alone miss some endpoints: InExpo at 0 would give 2^-10, about 0.00098, and
    // OutExpo at 1 about 0.99902.
    if (!(t > 0.f)) return 0.f;  // also catches NaN
    if (t >= 1.f) return 1.f;
    // An Out curve is its In curve mirrored, 1 - In(1 - t), hence u. OutQuad at 0.25 gives 1 -
    // 0.75 * 0.75 = 0.4375.
    const float u = 1.f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - u * u;
        case Ease::InOutQuad:
            // The factor makes both halves meet at 0.5: 2 * 0.25 here, 4 * 0.125 for cubic, 8 / 16
            // for quart and 16 / 32 for quint.
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.f - u * u * u * u;
        case Ease::InOutQuart:
            return t < 0.5f ? 8.f * t * t * t * t : 1.f - 8.f * u * u * u * u;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1.f - u * u * u * u * u;
        case Ease::InOutQuint:
            return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - 16.f * u * u * u * u * u;
        case Ease::InExpo:
            return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.f * t - 10.f) / 2.f
                            : (2.f - std::exp2(-20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - u * u);
        case Ease::InOutCirc:
            // Each half keeps its variable at 0.5 or less, so 1 - 4 * t * t and 1 - 4 * u * u
            // can't go negative under the root.
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - 4.f * u * u) + 1.f) / 2.f;
        case Ease::InBack:
            // Below zero until t = kBack / (kBack + 1), about 0.63; at t = 0.5 it is about -0.088.
            return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1.f - ((kBack + 1.f) * u * u * u - kBack * u * u);
        case Ease::InOutBack: {
            constexpr float c = kBack * 1.525f;
            const float x = 2.f * t;
            if (t < 0.5f) return x * x * ((c + 1.f) * x - c) / 2.f;
            // y runs from -1 to 0 over the second half. At the join x = 1 and y = -1, and both
            // formulas give 0.5 whatever c is.
            const float y = x - 2.f;
            return (y * y * ((c + 1.f) * y + c) + 2.f) / 2.f;
        }
        case Ease::InElastic:
            return -std::exp2(10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * (2.f * kPi / 3.f));
        case Ease::OutElastic:
            return std::exp2(-10.f * t) * std::sin((10.f * t - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
        case Ease::InOutElastic: {
            // Shared by both halves. At t = 0.5 the sine is -1 and both envelopes are 1, so each
            // side gives 0.5.
            const float s = std::sin((20.f * t - 11.125f) * (2.f * kPi / 4.5f));
            return t < 0.5f ? -(std::exp2(20.f * t - 10.f) * s) / 2.f
                            : std::exp2(-20.f * t + 10.f) * s / 2.f + 1.f;
        }
        case Ease::InBounce:
            return 1.f - OutBounce(u);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half is stretched to a full bounce, then halved. At t = 0.25 that is (1 -
            // OutBounce(0.5)) / 2, about 0.117.
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f
                            : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // Reached only by a value outside the enum, such as one cast from an integer; it plays as
    // Linear, matching the fallback in EaseName.
    return t;
}

std::string_view EaseName(Ease ease) {
    const int i = int(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Linear");
}

// A linear, case-sensitive search that needs the exact spelling, so "outback" fails.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[i] == name) return Ease(i);
    Log::Warning("Unknown easing curve '" + std::string(name) + "'");
    return std::nullopt;
}

}  // namespace hc
