// A highlight's options as a data asset, so a look can be authored beside the game's other
// tables: a JSON object under the resources root with any of the fields of Options ("color" as
// [r, g, b, a], "padding" as {top, right, left, bottom}, "frameSprite" as a resource path,
// "frameType" as "Simple" or "Filled"). Absent fields keep their defaults; the dismiss callback
// cannot be authored.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/assets/DataAssets.h"
#include "game/overlay/Options.h"

namespace hc::game {

struct OptionsSO {
    Options options;

    // Nullopt, with one log line naming the file and the field, when the asset is missing or a
    // field has the wrong type.
    static std::optional<OptionsSO> Load(std::string_view path,
                                         const std::filesystem::path& root = ResourcesRoot());
};

}  // namespace hc::game
