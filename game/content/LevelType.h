// The kinds of level the level list names: the one enum the content formats and the game share.
#pragma once

#include <optional>
#include <string_view>

namespace hc::content {

enum class LevelType { Normal = 0, Video = 1, Key = 2, Default = 3 };
// "Normal", "Video", "Key", "Default".
std::string_view LevelTypeName(LevelType type);
std::optional<LevelType> LevelTypeFromName(std::string_view name);

}  // namespace hc::content
