/*
 * Counts the finds of a special level and turns the last one into a win. OnStart subscribes
 * OnFoundItem to the found-item event and OnDestroy ends that subscription. A find updates the
 * counters first; the one that reaches the item count settles completion and stored progress at
 * once, while the fade, the win event and the items' return wait in a delayed sequence.
 */
#include "game/level/LevelViewSpecial.h"

#include "engine/tween/Tween.h"
#include "game/framework/Events.h"
#include "game/framework/Node.h"
#include "game/level/CameraPivot.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelProgress.h"
#include "game/services/SoundManager.h"

namespace hc::game {

void LevelViewSpecial::OnCreate() {
    // Not the painting's creation step: a special level never zooms, so CanZoom stays false.
    Entity::OnCreate();
}

void LevelViewSpecial::OnStart() {
    foundItemSpecial_ = Events::FoundItem.Add(this, &LevelViewSpecial::OnFoundItem);
}

void LevelViewSpecial::OnUpdate() {}

void LevelViewSpecial::OnDestroy() {
    foundItemSpecial_.Disconnect();
    Entity::OnDestroy();
}

std::vector<Ref<CollectableItem>>& LevelViewSpecial::GetCollectableItems() {
    return collectableItems;
}

CameraPivot* LevelViewSpecial::Pivot() const {
    return sceneObject().GetComponentInChildren<CameraPivot>(true);
}

void LevelViewSpecial::OnFoundItem(const CollectableItemData& data) {
    ++foundItemCount;
    ++foundByKind[data.id];
    LevelCreator* d = levelCreator.get();
    if (d && d->screens.showFoundCount) d->screens.showFoundCount();
    // An exact match lets the ending run once: with 3 items, finds 1 and 2 return here, 3 goes on,
    // and a further find would return again.
    if (foundItemCount != GetItemCount()) return;

    if (levelData && !levelData->IsCompleted()) levelData->Completed();
    // Solved: the next dive starts afresh rather than from the stored finds.
    if (!levelAddress.empty()) LevelProgress::Clear(levelAddress);
    IsComplete = true;
    if (pinch) pinch->Deactivate();
    if (SoundManager* s = SoundManager::instance.get()) s->PlayFinalItemCollectSfx();
    if (d && d->screens.disableButtonInteractions) d->screens.disableButtonInteractions();

    auto win = Sequence::Make()->AppendInterval(kWinDelay)->AppendCallback([this] {
        // Looked up again instead of using d, because the level creator may have gone during the
        // delay.
        if (LevelCreator* driver = levelCreator.get()) driver->WinFade();
        Events::OnWin();
        for (auto& item : GetCollectableItems())
            if (item) item->sceneObject().SetActive(true);
        CanZoom = false;
    });
    win->SetOwner(this);
    sequences.push_back(win);

    if (CameraPivot* rig = Pivot()) rig->OnComplete();
}

}  // namespace hc::game
