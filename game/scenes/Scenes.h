// The game's scenes by name, registered with the engine: the loading scene the application opens
// first, the play scene and the decoration scene.
#pragma once

namespace hc {
class Engine;
}

namespace hc::game {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kGameScene = "Game";
inline constexpr const char* kHomeDecorScene = "HomeDecor";

void RegisterScenes(Engine& engine);

}  // namespace hc::game
