/*
 * Opens the level collection, fits its list around the special level's tile and leads back to the
 * HUD, to the home screen or into the special level. Other screens are reached through
 * UiManager::instance, which may be null. Enabling the screen hides the arrow's layer and
 * disabling it brings the layer back, so leave through Deactivate to keep the two in step.
 */
#include "game/screens/LevelCollection.h"

#include "engine/core/Engine.h"
#include "game/level/AnalyticsEvents.h"
#include "game/level/IndicatorManager.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelView.h"
#include "game/screens/Game.h"
#include "game/screens/Home.h"
#include "game/screens/LevelCollectionController.h"
#include "game/screens/UiManager.h"

namespace hc::game {

void LevelCollection::Open(bool isPlaying) {
    UiManager* ui = UiManager::instance.get();
    LevelCollection* screen = ui ? ui->levelCollection.get() : nullptr;
    if (!screen) {
        Log::Warning("LevelCollection: the play scene has no level collection to open");
        return;
    }
    screen->Activate();
    if (auto* c = LevelCollectionController::instance.get()) {
        if (!ui->isLoad)
            c->LoadData(isPlaying);
        else
            c->Refresh(isPlaying);
    }
    ui->isLoad = true;
}

void LevelCollection::OnEnable() {
    Node::OnEnable();
    // Home is there only in the play scene.
    UiManager* ui = UiManager::instance.get();
    if (buttonHome) buttonHome->sceneObject().SetActive(ui && ui->home);
    if (auto* m = IndicatorManager::instance.get()) m->ShowRoot(false);
    auto list = LevelManager::GetLevelCollectionData();
    const LevelDataPtr special = list ? list->specialData : nullptr;
    if (specialTile) specialTile->SetActive(special != nullptr);
    if (specialDone) specialDone->SetActive(special && special->IsCompleted());
    // A negative offset pulls the list's top edge down. With a listTop of 200 and a band of 150,
    // it is -350 with the tile and -200 without; it is worked out again on each showing.
    if (listRect)
        listRect->SetOffsetMax({0, -listTop - (special && specialTile ? specialBandHeight : 0.f)});
}

void LevelCollection::OnSpecialClicked() {
    auto list = LevelManager::GetLevelCollectionData();
    if (!list || !list->specialData) return;
    LevelCreator* d = LevelCreator::instance.get();
    if (!d) {
        // The decoration scene: the play scene starts with the special level.
        LevelCreator::playSpecialAtStart = true;
        // The flag is static and survives the scene change, so it has to be set before the load.
        Engine::Current().scenes().Load("Game");
        return;
    }
    if (d->levelMode == LevelMode::Speical && d->levelView && !d->levelView->IsComplete) {
        OnBackButtonClicked();  // already diving: back to it
        return;
    }
    auto* controller = LevelCollectionController::instance.get();
    // Only a normal level left in mid-play is reported as abandoned. This comes before
    // PlaySpecialLevel, while levelData is still the level being left.
    if (controller && controller->IsOpenWhenPlaying && d->levelData &&
        d->levelMode == LevelMode::Normal)
        AnalyticsEvents::SendMissionAbandoned(*d->levelData, d->MissionStartedType);
    Deactivate();
    d->PlaySpecialLevel();
}

void LevelCollection::OnDisable() {
    Node::OnDisable();
    if (auto* m = IndicatorManager::instance.get()) m->ShowRoot(true);
}

void LevelCollection::OnBackButtonClicked() {
    Deactivate();
    if (UiManager* ui = UiManager::instance.get()) {
        if (ui->game) ui->game->Activate();
        if (auto* m = IndicatorManager::instance.get()) m->ShowRoot(true);
    }
}

void LevelCollection::OnSettingsButtonClicked() {
    if (UiManager* ui = UiManager::instance.get()) ui->ShowPopupSettings();
}

void LevelCollection::OnHomeButtonClicked() {
    UiManager* ui = UiManager::instance.get();
    // Checked before Deactivate, so without a home screen the collection stays open instead of
    // leaving nothing on show.
    if (!ui || !ui->home) {
        Log::Warning("LevelCollection: the scene has no home screen to show");
        return;
    }
    Deactivate();
    ui->home->Activate();
}

}  // namespace hc::game
