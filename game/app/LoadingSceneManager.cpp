#include "game/app/LoadingSceneManager.h"

#include <algorithm>

#include "game/level/LevelManager.h"

namespace hc::game {

std::string LoadingSceneManager::FirstSceneFor(const LevelDataPtr& current) {
    if (current && (current->name == "1" || current->name == "2")) return "Game";
    return "HomeDecor";
}

void LoadingSceneManager::OnStart() {
    LoadingScreen::OnStart();
    // Read after the base step: the routine looks at the target only after its opening fade.
    // The lookup also consumes a level chosen from home that was never started.
    targetScene = FirstSceneFor(LevelManager::GetCurrentLevelData());
}

void LoadingSceneManager::OnUpdate() {
    // The routine's own length (two fades and two holds) is what the player waits for; the bar
    // follows it on real time so it never stalls behind a paused game clock.
    elapsed_ += Engine::Current().time().unscaledDeltaTime;
    const float total = 2 * (fadeDuration + holdDuration);
    const float shown = std::max(progress(), std::min(0.95f, elapsed_ / std::max(total, 0.01f)));
    if (ui::RoundedRect* bar = progressBar.get()) bar->fillAmount = shown;
    if (Text* t = percentText.get()) t->SetData(std::vector<int>{int(shown * 100)});
}

}  // namespace hc::game
