#include "game/screens/LevelCollection.h"

#include "game/level/IndicatorManager.h"
#include "game/screens/Game.h"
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
    // This build has no home screen, so the button is hidden and its press does nothing.
}

}  // namespace hc::game
