/*
 * Shows one level in a cell and starts that level when pressed. SetData fills the cell or, given
 * null, empties it; Refresh runs it again for the same level to pick up a new completion. A press
 * goes back to the running level, or passes to NextLevel, which loads the level in place when a
 * LevelCreator exists and otherwise through a scene load.
 */
#include "game/screens/LevelRowCellView.h"

#include "engine/core/SceneObject.h"
#include "game/framework/LocalStorage.h"
#include "game/level/AnalyticsEvents.h"
#include "game/level/LevelCreator.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/LevelCollectionController.h"
#include "game/screens/UiManager.h"

namespace hc::game {

void LevelRowCellView::OnStart() {
    if (!levelCollection) levelCollection = sceneObject().GetComponentInParent<LevelCollection>();
}

void LevelRowCellView::SetData(LevelDataPtr d) {
    if (!d) {
        // Dropping the level as well as hiding the cell keeps Refresh and presses from acting on
        // the one shown before.
        data = nullptr;
        sceneObject().SetActive(false);
        return;
    }
    sceneObject().SetActive(true);
    data = std::move(d);
    if (levelText) levelText->SetData(std::vector<std::string>{data->name});
    if (levelImage) levelImage->sprite = LevelSprite(*data);
    // A reused cell may still show the marks of a completed level, so they are cleared first.
    if (completed) completed->SetActive(false);
    if (corner) corner->SetActive(false);
    if (data->IsCompleted()) {
        if (completed) completed->SetActive(true);
        if (corner) corner->SetActive(true);
    }
}

void LevelRowCellView::Refresh() {
    // SetData takes its own copy of the pointer, so moving from it leaves `data` intact.
    if (data) SetData(data);
}

void LevelRowCellView::OnLevelSelected() {
    if (!data) return;
    LevelCreator* d = LevelCreator::instance.get();
    if (!d) {
        NextLevel();
        return;
    }
    if (d->levelData && d->levelData->name == data->name) {
        if (!levelCollection)
            levelCollection = sceneObject().GetComponentInParent<LevelCollection>();
        if (levelCollection) levelCollection->OnBackButtonClicked();
        return;
    }
    if (UiManager* ui = UiManager::instance.get(); ui && ui->levelCollection)
        ui->levelCollection->Deactivate();
    NextLevel();
}

void LevelRowCellView::NextLevel() {
    if (!data) return;
    LevelCreator* d = LevelCreator::instance.get();
    if (!d) {
        // Stored before the load, since this cell can't hand the level over directly without a
        // LevelCreator.
        LocalStorage::SetInt(LocalStorageKey::CurrentLevelIndexFromHome, data->Number());
        Engine::Current().scenes().Load("Game");
        return;
    }
    auto* controller = LevelCollectionController::instance.get();
    // Must come before LoadLevel, while `levelData` still is the level being left.
    if (controller && controller->IsOpenWhenPlaying && d->levelData)
        AnalyticsEvents::SendMissionAbandoned(*d->levelData, d->MissionStartedType);
    d->LoadLevel(data);
}

}  // namespace hc::game
