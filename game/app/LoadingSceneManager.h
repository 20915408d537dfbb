// The loading scene's screen: the engine's fade-and-load routine, aimed on its first frame at
// the scene the player should start in — straight into play for the first two levels, else the
// decoration room. It also drives the progress bar and percentage of the loading art.
#pragma once

#include <string>

#include "engine/fx/Fx.h"
#include "engine/ui/UI.h"
#include "game/framework/Text.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LoadingSceneManager : public LoadingScreen {
public:
    // Optional: a horizontal fill that follows the start-up, and its "{0}%" label.
    Ref<ui::RoundedRect> progressBar;
    Ref<Text> percentText;

    // "Game" for the levels named "1" and "2", "HomeDecor" for every other level or none.
    static std::string FirstSceneFor(const LevelDataPtr& current);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float elapsed_ = 0;
};

}  // namespace hc::game
