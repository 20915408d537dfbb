/*
 * Keeps one stored flag for the guide: completing it writes the flag, then raises the event on
 * which started guides deactivate themselves.
 */
#include "game/level/Tutorial.h"

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/framework/Events.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

bool Tutorial::IsComplete() {
    return IsFlagSet(Engine::Current().store().GetInt(StoredKeys::kIsTutorialComplete, 0));
}

void Tutorial::SetComplete(bool complete) {
    if (!complete) return;
    Engine::Current().store().SetInt(StoredKeys::kIsTutorialComplete, 1);
    Events::OnTutorialComplete();
}

void Tutorial::OnStart() {
    complete_ = Events::TutorialComplete.Add(this, &Tutorial::OnTutorialComplete);
    // A flag stored earlier raises no event now, so each guide must check it at its start.
    if (IsComplete()) Deactivate();
}

void Tutorial::OnTutorialComplete() {
    Deactivate();
}

}  // namespace hc::game
