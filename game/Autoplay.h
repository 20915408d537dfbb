// The autoplayer: plays levels in a row the way a player would, only through simulated fingers —
// pan the painting until the next item is on screen, pinch in while it is too small to tap
// comfortably, tap it; every few levels a visit to the home screen by the HUD's home button and on
// from its play button; then a story level's Play, the win screen's Next, a story ending's
// buttons; in the decoration scene it opens decoration mode, buys every card the coins reach one
// after another (waiting for each flight), goes on from a completed room's panel, closes the
// mode and presses play; and any popup's close button in the way — and asks the engine to quit
// once its levels are completed.
#pragma once

#include "engine/core/Engine.h"

namespace hc::game {

struct AutoplayOptions {
    int levels = 1;              // levels to complete before quitting
    float timeoutSeconds = 900;  // of game time for each level; then it gives up and quits
    bool quitWhenDone = true;
};

// Adds the autoplayer to the persistent scene of `engine`, so it lives on across scene loads.
void StartAutoplay(Engine& engine, AutoplayOptions options = {});
// 0 once the autoplayer has completed its levels, 1 before that or when it gave up.
int AutoplayExitCode();
bool AutoplayFinished();
// Levels whose win screen the autoplayer has seen in this run.
int AutoplayLevelsCompleted();
// Visits to the home screen that ended on its play button, and the map (from 1) it showed last.
int AutoplayHomeVisits();
int AutoplayLastHomeMap();

}  // namespace hc::game
