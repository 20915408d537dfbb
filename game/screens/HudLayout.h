// The play scene's layout of the in-level HUD (with its card template and the hint's video
// countdown), the pointer layer with the hint's edge arrow, and the wiring of the HUD, win screen
// and level collection to the screen registry and the level driver.
#pragma once

namespace hc {
class SceneObject;
}

namespace hc::game {

class Game;
class IndicatorManager;
class LevelCreator;
class UiManager;

// The HUD, hidden, under `canvas` (the registry's overlay canvas).
Game* BuildHudScreen(SceneObject* canvas);
// The pointer layer: its own overlay canvas under the screens, with the edge arrow hidden.
IndicatorManager* BuildIndicators();
// The countdown shown while a rewarded video plays, over everything, with its close button.
SceneObject* BuildVideoOverlay();
// Builds the HUD, the win screen and the level collection into the registry, subscribes the
// HUD and then the win screen to the event hub, and hands the driver its hooks to them.
void BuildPlayScreens(UiManager& registry, LevelCreator& driver);

}  // namespace hc::game
