#include "game/scenes/Scenes.h"

#include "engine/core/Engine.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/HomeDecorScene.h"
#include "game/scenes/LoadingScene.h"

namespace hc::game {

void RegisterScenes(Engine& engine) {
    engine.scenes().Register(kLoadingScene, BuildLoadingScene);
    engine.scenes().Register(kGameScene, BuildGameScene);
    engine.scenes().Register(kHomeDecorScene, BuildHomeDecorScene);
}

}  // namespace hc::game
