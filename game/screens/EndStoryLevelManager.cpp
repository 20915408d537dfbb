/*
 * Runs once from start: at 0.5 s the smoke covers the first picture, at 1 s both go and the second
 * shows.
 */
#include "game/screens/EndStoryLevelManager.h"

namespace hc::game {

void EndStoryLevelManager::OnStart() {
    StartRoutine(Play());
}

Routine EndStoryLevelManager::Play() {
    co_await Wait(kStepSeconds);
    if (aniSmoke) aniSmoke->SetActive(true);
    co_await Wait(kStepSeconds);
    if (ani1) ani1->SetActive(false);
    if (aniSmoke) aniSmoke->SetActive(false);
    if (ani2) ani2->SetActive(true);
}

}  // namespace hc::game
