// The play scene's layout of the win screen, and a story level's screens built from its content:
// the start panel into the level's "startUI" object and the ending into its "endUI" object.
#pragma once

#include "game/content/LevelFormat.h"

namespace hc {
class SceneObject;
}

namespace hc::game {

class Win;

// The win screen, hidden, under `canvas`.
Win* BuildWinScreen(SceneObject* canvas);
// The story start panel under `startUI`: over the dimmed painting a cream card with the story's
// picture, title and text, and the wide Play button (`BtnPlayNow`) that begins play; in canvas
// units of the 1080 × 1920 reference, as the level's canvas is a screen overlay while it shows.
void BuildStoryStart(SceneObject& startUI, const content::StartScreen& screen);
// The story ending's pictures, texts and buttons under `endUI`, in canvas units of the 1080 ×
// 1920 reference (the level's canvas becomes a screen overlay when the ending shows).
void BuildStoryEnding(SceneObject& endUI, const content::EndScreen& screen);

}  // namespace hc::game
