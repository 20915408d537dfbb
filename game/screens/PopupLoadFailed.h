// Shown when a level's painting could not be loaded: the loading overlay stays behind it, and
// Retry starts the level again from the beginning (a new mission start included). In a scene
// without a level driver, `retry` says what Retry does instead.
#pragma once

#include <functional>

#include "game/framework/Node.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LevelCreator;

class PopupLoadFailed : public Node {
public:
    // The level driver, handed over by the scene builder.
    Ref<LevelCreator> levelCreator;
    LevelDataPtr data;
    std::function<void()> retry;

    void Show(LevelDataPtr levelData);
    void OnRetryButtonClicked();
};

}  // namespace hc::game
