/*
 * Opens the quest board on a click and refreshes the ready mark whenever the button starts or is
 * enabled. It also converts its own screen place into a world point for flying stars.
 */
#include "game/quests/DailyQuestBtn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/level/GameCamera.h"
#include "game/level/LevelCreator.h"
#include "game/quests/DailyQuestUI.h"
#include "game/quests/InitDailyQuest.h"

namespace hc::game {

void DailyQuestBtn::OnStart() {
    ChangStatusNotify();
}

void DailyQuestBtn::OnEnable() {
    // Progress may have changed while the HUD was hidden.
    ChangStatusNotify();
}

// Without a quest manager the mark is hidden.
void DailyQuestBtn::ChangStatusNotify() {
    if (!notifyIcon) return;
    InitDailyQuest* quests = InitDailyQuest::Instance();
    notifyIcon->SetActive(quests && quests->AnyQuestReady());
}

void DailyQuestBtn::HandleClick() {
    if (DailyQuestUI* board = Engine::Current().FindObjectOfType<DailyQuestUI>(true))
        board->OpenPopup();
    else
        Log::Warning("The quest button was pressed in a scene without a quest board");
}

// Gives the world origin when there is no driver or camera. The depth of 10 serves only the
// conversion; z is then set to 0, the painting's plane.
Vec3 DailyQuestBtn::WorldPosition() const {
    const Vec3 pixel = transform().position();  // overlay elements sit in screen pixels
    LevelCreator* d = levelCreator.get();
    Camera* cam = d && d->gameCamera ? d->gameCamera->GetCamera() : nullptr;
    if (!cam) return Vec3(0.f);
    Vec3 w = cam->ScreenToWorldPoint(Vec3(pixel.x, pixel.y, 10.f));
    w.z = 0;
    return w;
}

}  // namespace hc::game
