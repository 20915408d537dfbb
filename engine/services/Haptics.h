// Haptic feedback. A phone plays the preset pattern; the desktop has no motor, so it writes the
// preset to the log and keeps a record of it (which tests read). Nothing plays while disabled.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace hc {

enum class HapticPreset {
    LightImpact,
    MediumImpact,
    HeavyImpact,
    Selection,
    Success,
    Warning,
    Failure,
};

std::string_view ToString(HapticPreset preset);
// By the names ToString gives ("success", "light_impact", ...); nullopt for anything else.
std::optional<HapticPreset> ParseHapticPreset(std::string_view name);

class Haptics final : public EngineService {
public:
    explicit Haptics(Engine&) {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // True when the pattern played (haptics are on).
    bool Play(HapticPreset preset);

    // What played so far, in order.
    const std::vector<HapticPreset>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }

private:
    bool enabled_ = true;
    std::vector<HapticPreset> played_;
};

}  // namespace hc
