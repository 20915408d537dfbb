// What the game calls itself, for the window title, --help and logs.
#pragma once

namespace hc::game {
inline constexpr const char* kGameTitle = "Hidden Canvas";
const char* GameVersion();
}  // namespace hc::game
