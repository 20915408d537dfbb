// Easing curves: the standard in / out / in-out families, evaluated on a 0..1 progress.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hc {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
inline constexpr int kEaseCount = int(Ease::InOutBounce) + 1;

// Eased progress for t in 0..1 (clamped). Every curve maps 0 to exactly 0 and 1 to exactly 1;
// back and elastic leave 0..1 in between.
float Evaluate(Ease ease, float t);

// "OutBack" and so on, as the enum spells it; content files name curves this way.
std::string_view EaseName(Ease ease);
// Empty (and a logged warning) for a name that is not a curve.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace hc
