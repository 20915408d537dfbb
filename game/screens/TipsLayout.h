// The first-time tips over the HUD's hint, quest and compass buttons: their texts, their look (the
// dim overlay with a soft round window, white text in the game's font) and their wiring.
#pragma once

#include <memory>

#include "engine/render/Sprite.h"

namespace hc::game {

class FirstTips;
class Game;
class LevelCreator;

// The frame picture of a tip's window: opaque at its edge, clear in a circle in the middle, with
// a soft edge between; tinted with the dim colour it rounds the window off.
std::shared_ptr<Sprite> TipFrameSprite();

FirstTips* BuildFirstTips(Game& game, LevelCreator& driver);

}  // namespace hc::game
