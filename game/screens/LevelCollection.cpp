#include "game/screens/LevelCollection.h"

#include "game/level/IndicatorManager.h"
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
    if (!ui || !ui->home) {
        Log::Warning("LevelCollection: the scene has no home screen to show");
        return;
    }
    Deactivate();
    ui->home->Activate();
}

}  // namespace hc::game
