/*
 * Runs the shop's cards, its progress line and the switch in and out of decoration mode. InitData
 * rebuilds the cards for a new room; after that, each purchase ends in OnCardHidden, which retires
 * the card, asks the save record for the next unplaced item and refreshes the totals. countItem
 * holds how many unplaced items are already on offer and tells AddNewItem how many to skip.
 */
#include "game/decor/HomeDecorUI.h"

#include "game/decor/HomeDecorCreator.h"
#include "game/decor/HomeDecorSaveData.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

namespace {
void Show(const Ref<SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

void HomeDecorUI::InitData() {
    // Cards of the previous room go; cards are never reused.
    for (auto& c : items)
        if (c) Destroy(&c->sceneObject());
    items.clear();
    countItem = 0;
    UpdateUI();
    for (int i = 0; i < kOfferedCards; ++i) AddNewItem();
}

// Offers the first unplaced item after those already shown. With items 0, 1 and 2 on offer and 1
// bought, 0, 2 and 3 are unplaced and countItem has dropped to 2, so the lookup returns 3. This
// works only if the bought item is already marked placed.
void HomeDecorUI::AddNewItem() {
    HomeDecorSaveData* save = HomeDecorSaveData::Instance();
    if (!save || !cardTemplate || !itemDecorParent) return;
    const int index = save->GetIndexNewItem(countItem);
    if (index == -1) return;
    ++countItem;
    HomeDecorItemUI* card = cardTemplate(*itemDecorParent);
    if (!card) return;
    card->InitData(index);
    items.emplace_back(card);
    LayoutCards();
}

std::vector<HomeDecorItemUI*> HomeDecorUI::OfferedCards() const {
    std::vector<HomeDecorItemUI*> out;
    for (auto& c : items)
        if (c && c->sceneObject().activeSelf()) out.push_back(c.get());
    return out;
}

void HomeDecorUI::LayoutCards() {
    const auto cards = OfferedCards();
    const float n = float(cards.size());
    // Centres the row on x = 0: three cards stand at -330, 0 and 330, two at -165 and 165.
    for (size_t i = 0; i < cards.size(); ++i)
        if (auto* rt = cards[i]->sceneObject().GetComponent<RectTransform>())
            rt->anchoredPosition3D = {(float(i) - (n - 1) * 0.5f) * kCardSpacing,
                                      rt->anchoredPosition3D.y, 0};
}

void HomeDecorUI::UpdateUI() {
    if (coin) coin->SetData(std::vector<int>{LocalStorage::GetInt(LocalStorageKey::RoomDecorCoin)});
    HomeDecorSaveData* save = HomeDecorSaveData::Instance();
    const int placed = save ? save->CountItemActive() : 0;
    const int total = save ? save->CountTotalItem() : 0;
    if (unlockText)
        unlockText->text =
            "Unlock " + std::to_string(placed) + "/" + std::to_string(total) + " items";
    // An empty record shows an empty bar instead of dividing by zero.
    if (unlockFill) unlockFill->fillAmount = total > 0 ? float(placed) / float(total) : 0.f;
}

void HomeDecorUI::HandleColorItem() {
    for (auto& c : items)
        if (c) c->CheckPriceColor();
}

void HomeDecorUI::OnCardHidden(HomeDecorItemUI& card) {
    // The card stays in items but is switched off first, so OfferedCards and the layout no longer
    // count it.
    card.sceneObject().SetActive(false);
    --countItem;
    AddNewItem();
    // AddNewItem returns before its own layout when no unplaced item is left; this call then
    // closes the gap.
    LayoutCards();
    UpdateUI();
    isFlyProcess = false;
}

// Finishes one clicked card without waiting for its shrink. It returns straight after
// OnCardHidden, which may append to items and so invalidate this loop's iterators.
void HomeDecorUI::HiddenItem() {
    for (auto& c : items)
        if (c && c->isClicked && c->sceneObject().activeSelf()) {
            OnCardHidden(*c);
            return;
        }
}

void HomeDecorUI::MoveList(float y) {
    // Stops the previous move so that opening and closing in quick succession do not pull the list
    // two ways.
    if (listTween_) listTween_->Kill();
    listTween_ = nullptr;
    RectTransform* rt = listItem.get();
    if (!rt) return;
    Ref<RectTransform> ref(rt);
    listTween_ = Tween::To<float>([ref]() { return ref ? ref->anchoredPosition3D.y : 0.f; },
                                  [ref](const float& v) {
                                      if (ref) ref->anchoredPosition3D.y = v;
                                  },
                                  y, DurationToggleMode);
    listTween_->SetOwner(&rt->sceneObject());
}

void HomeDecorUI::OpenDecoMode() {
    decoModeOpen_ = true;
    Show(menuBox, false);
    Show(bgBox, false);
    MoveList(kListOpenY);
    Ref<HomeDecorUI> self(this);
    if (listTween_)
        listTween_->OnComplete([self] {
            // The mode may have been closed before the move ended; the box and close button must
            // then stay hidden.
            if (!self || !self->decoModeOpen_) return;
            Show(self->unlockBox, true);
            Show(self->btnCloseModeDecor, true);
        });
    if (HomeDecorCreator* creator = HomeDecorCreator::Instance())
        creator->OpenEditMode(DurationToggleMode);
}

void HomeDecorUI::CloseDecoMode() {
    // Cleared first, so a late completion of the opening move finds the mode closed.
    decoModeOpen_ = false;
    Show(btnCloseModeDecor, false);
    Show(unlockBox, false);
    Show(bgBox, true);
    Show(menuBox, true);
    MoveList(kListClosedY);
    if (HomeDecorCreator* creator = HomeDecorCreator::Instance())
        creator->CloseEditMode(DurationToggleMode);
}

}  // namespace hc::game
