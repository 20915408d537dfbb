#include "game/screens/BtnPlayNow.h"

#include "engine/core/Log.h"
#include "game/level/LevelCreator.h"

namespace hc::game {

void BtnPlayNow::HandleClick() {
    LevelCreator* driver = LevelCreator::instance.get();
    if (!driver) {
        Log::Warning("Play: there is no level driver to start the level");
        return;
    }
    driver->CompleteStartLevel();
}

}  // namespace hc::game
