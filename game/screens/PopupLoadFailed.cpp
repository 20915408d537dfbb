#include "game/screens/PopupLoadFailed.h"

#include "engine/core/Log.h"
#include "game/level/LevelCreator.h"

namespace hc::game {

void PopupLoadFailed::Show(LevelDataPtr levelData) {
    data = std::move(levelData);
    Activate();
}

void PopupLoadFailed::OnRetryButtonClicked() {
    Deactivate();
    if (retry) {
        retry();
        return;
    }
    LevelCreator* creator = levelCreator.get();
    if (!creator) {
        Log::Error("PopupLoadFailed: there is no level driver in this scene to retry the level");
        return;
    }
    // A special level that failed is tried again as the special level.
    if (creator->levelMode == LevelMode::Speical)
        creator->LoadSpecialLevel(data);
    else
        creator->LoadLevel(data);
}

}  // namespace hc::game
