// Haptics on the desktop: the log stands in for the motor.
#include "engine/services/Haptics.h"

#include <string>

#include "engine/core/Log.h"

namespace hc {
namespace {
// Turns presets into text names and back, and records and logs the ones played. `ToString` holds
// the names; `ParseHapticPreset` finds a preset by comparing those names over this table, so a new
// preset needs both a case there and an entry here, or it cannot be parsed.
constexpr HapticPreset kAll[] = {HapticPreset::LightImpact, HapticPreset::MediumImpact,
                                 HapticPreset::HeavyImpact, HapticPreset::Selection,
                                 HapticPreset::Success,     HapticPreset::Warning,
                                 HapticPreset::Failure};
}

std::string_view ToString(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return "light_impact";
        case HapticPreset::MediumImpact:
            return "medium_impact";
        case HapticPreset::HeavyImpact:
            return "heavy_impact";
        case HapticPreset::Selection:
            return "selection";
        case HapticPreset::Success:
            return "success";
        case HapticPreset::Warning:
            return "warning";
        case HapticPreset::Failure:
            return "failure";
    }
    // Reached for a value outside the cases above, such as a cast integer.
    return "?";
}

std::optional<HapticPreset> ParseHapticPreset(std::string_view name) {
    for (HapticPreset p : kAll)
        if (ToString(p) == name) return p;
    return std::nullopt;
}

bool Haptics::Play(HapticPreset preset) {
    // While disabled, nothing is recorded or logged, and false tells the caller so.
    if (!enabled_) return false;
    played_.push_back(preset);
    Log::Info("Haptics: " + std::string(ToString(preset)));
    return true;
}

}  // namespace hc
