/*
 * Sets the frame rate once for the surviving manager and turns review requests into a rating
 * popup, shown from a routine one frame later.
 */
#include "game/app/ApplicationManager.h"

#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"
#include "game/screens/UiManager.h"
#include "game/services/Init.h"

namespace hc::game {

void ApplicationManager::OnCreate() {
    Singleton<ApplicationManager>::OnCreate();
    // A duplicate stops here, so only the registered instance is kept across scenes.
    if (instance.get() != this) return;
    KeepAcrossScenes();
    Engine::Current().SetTargetFrameRate(Init::kTargetFrameRate);
}

void ApplicationManager::AndroidRequestReview() {
    StartRoutine(RequestReviewInfo());
}

Routine ApplicationManager::RequestReviewInfo() {
    co_await NextFrame();
    if (reviewOffered) co_return;
    if (IsFlagSet(Engine::Current().store().GetInt(StoredKeys::kIsRateClicked, 0))) co_return;
    UiManager* ui = UiManager::instance.get();
    if (!ui || !ui->popupRate) co_return;
    // Set only once a popup exists, so an earlier request without one doesn't use up the run's
    // single offer.
    reviewOffered = true;
    ui->ShowPopupRate();
}

}  // namespace hc::game
