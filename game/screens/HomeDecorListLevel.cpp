/*
 * Opens the level collection by growing it from nothing, filling its list while the growth has
 * only just begun and scrolling once it has ended.
 */
#include "game/screens/HomeDecorListLevel.h"

#include "engine/tween/Tween.h"
#include "game/level/LevelManager.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/LevelCollectionController.h"

namespace hc::game {

void HomeDecorListLevel::HandleClick() {
    ShowLevelCollection(true);
}

void HomeDecorListLevel::ShowLevelCollection(bool isPlaying) {
    LevelCollection* screen = levelCollection.get();
    if (!screen) return;
    screen->Activate();
    SceneObject& o = screen->sceneObject();
    o.transform().SetLocalScale(Vec3(0.f, 0.f, 1.f));
    Tween::Scale(o, Vec3(1.f), kGrowSeconds)
        ->OnComplete([] {
            // Waits for full size, by which time the list below has been filled.
            if (auto* c = LevelCollectionController::instance.get())
                c->JumpToLevel(LevelManager::GetCurrentLevelData());
        })
        ->SetOwner(&o);
    if (auto* c = LevelCollectionController::instance.get()) {
        // isLoad tells the first opening, which loads, from later ones, which refresh.
        if (!isLoad)
            c->LoadData(isPlaying);
        else
            c->Refresh(isPlaying);
    }
    isLoad = true;
}

}  // namespace hc::game
