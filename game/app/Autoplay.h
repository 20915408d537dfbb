// The autoplayer: plays the current level the way a player would, only through simulated
// fingers — pan the painting until the next item is on screen, pinch in while it is too small to
// tap comfortably, tap it — and asks the engine to quit once the level is completed.
#pragma once

#include "engine/core/Engine.h"

namespace hc::game {

struct AutoplayOptions {
    int levels = 1;              // levels to complete before quitting
    float timeoutSeconds = 900;  // of game time; then it gives up and quits
    bool quitWhenDone = true;
};

// Adds the autoplayer to the persistent scene of `engine`.
void StartAutoplay(Engine& engine, AutoplayOptions options = {});
// 0 once the autoplayer has completed its levels, 1 before that or when it gave up.
int AutoplayExitCode();
bool AutoplayFinished();

}  // namespace hc::game
