/*
 * Applies the saved record to a room's items and runs the room's completion. A purchase enters
 * through ActiveItem, which sends the star and starts a delayed check of the record; a room that
 * is already complete when loaded enters through CompleteIfAllPlaced. Both paths end in
 * CompleteRoom, which plays the confetti, opens the panel and then resets the record.
 */
#include "game/decor/HomeDecorView.h"

#include "game/decor/HomeDecorCreator.h"
#include "game/decor/HomeDecorSaveData.h"
#include "game/decor/HomeDecorWinUI.h"

namespace hc::game {

void HomeDecorView::OnStart() {
    Entity::OnStart();
    CollectItems();
    InitData();
}

void HomeDecorView::CollectItems() {
    collected_ = true;
    items.clear();
    // Items that are inactive here are left out and take no index, so hiding one in the content
    // shifts the indices of those after it.
    for (HomeDecorViewItem* i : sceneObject().GetComponentsInChildren<HomeDecorViewItem>())
        if (i->sceneObject().activeInHierarchy()) items.emplace_back(i);
}

const std::vector<Ref<HomeDecorViewItem>>& HomeDecorView::Items() {
    // The creator calls InitData before OnStart has run, so the list may have to be collected on
    // demand.
    if (!collected_) CollectItems();
    return items;
}

HomeDecorViewItem* HomeDecorView::Item(int index) {
    const auto& list = Items();
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    return list[size_t(index)].get();
}

void HomeDecorView::InitData() {
    HomeDecorSaveData* save = HomeDecorSaveData::Instance();
    if (!save) return;
    const auto& list = Items();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && save->IsPlaced(int(i))) list[i]->ActivePlacedLook();
}

void HomeDecorView::ActiveItem(int itemIndex, Vec3 startPos) {
    HomeDecorViewItem* item = Item(itemIndex);
    HomeDecorCreator* creator = HomeDecorCreator::Instance();
    Ref<HomeDecorViewItem> target(item);
    // The placed look is applied when the star lands, or at once when there is no item or creator.
    // The reference is tested because the room may be gone by then.
    auto place = [target] {
        if (target) target->ActivePlacedLook();
    };
    if (item && creator)
        creator->StarFly(startPos, item->transform().position(), place);
    else
        place();
    StartRoutine(CheckWinLevel());
}

bool HomeDecorView::AllPlaced() {
    // Every item the record holds: a room whose content has items the table does not price
    // (which can never be bought) still completes once everything for sale is placed.
    HomeDecorSaveData* save = HomeDecorSaveData::Instance();
    // An empty record does not count as complete; without the first comparison, 0 of 0 would.
    return save && save->CountTotalItem() > 0 && save->CountItemActive() == save->CountTotalItem();
}

Routine HomeDecorView::CheckWinLevel() {
    co_await Wait(kCheckWinDelay);
    // Reads the saved record, not the items' looks, so it does not depend on the star having
    // landed.
    if (!AllPlaced()) co_return;
    co_await CompleteRoom();
}

Routine HomeDecorView::CompleteRoom() {
    if (HomeDecorCreator* creator = HomeDecorCreator::Instance()) creator->PlayAniWin();
    co_await Wait(kConfettiToPanel);
    if (HomeDecorWinUI* win = HomeDecorWinUI::Instance()) win->WinRoom();
    // The record is reset last: if the game stops before this point, it still reads as complete
    // and the next first load runs the completion again.
    if (HomeDecorSaveData* s = HomeDecorSaveData::Instance()) s->InitNewData();
}

void HomeDecorView::CompleteIfAllPlaced() {
    if (!AllPlaced()) return;
    // No star is on its way here, so the check's first wait is skipped.
    StartRoutine(CompleteRoom());
}

}  // namespace hc::game
