// The layout of the play scene's aids beyond the hint: the compass button on the HUD with its
// recharge and countdown boxes, the compass's origin point, its pointer on the pointer layer,
// the first-play guide overlay and the guided level's on-screen pieces.
#pragma once

#include "game/content/LevelFormat.h"

namespace hc {
class SceneObject;
}

namespace hc::game {

class BtnCompass;
class Game;
class IndicatorManager;
class Tutorial;
class Tutorial1;

// The HUD's compass origin sits this far above the canvas's centre: the middle of the painting
// between the top bar and the card strip.
inline constexpr float kCompassOriginY = 45;

// The compass button into the HUD's place for it (`game.btnCompass`), and the origin point on
// the HUD root `hud`.
BtnCompass* BuildCompassButton(Game& game, SceneObject* hud);
// The compass pointer, hidden, on the pointer layer.
void BuildCompassPointer(IndicatorManager& indicators);
// The first-play guide under `canvas`: it stays until the player's first find ever.
Tutorial* BuildTutorialGuide(SceneObject* canvas);
// The guided level's zoom guide, pinching hand and the guide shown until the player zooms in,
// on an overlay canvas of their own that the guide owns.
void BuildTutorialUI(Tutorial1& tutorial, const content::TutorialGuide& guide);

}  // namespace hc::game
