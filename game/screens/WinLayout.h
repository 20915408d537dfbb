// The play scene's layout of the win screen, and the story ending built into a level's "endUI"
// object from its content.
#pragma once

#include "game/content/LevelFormat.h"

namespace hc {
class SceneObject;
}

namespace hc::game {

class Win;

// The win screen, hidden, under `canvas`.
Win* BuildWinScreen(SceneObject* canvas);
// The story ending's pictures, texts and buttons under `endUI`, in canvas units of the 1080 ×
// 1920 reference (the level's canvas becomes a screen overlay when the ending shows).
void BuildStoryEnding(SceneObject& endUI, const content::EndScreen& screen);

}  // namespace hc::game
