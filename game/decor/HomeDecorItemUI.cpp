/*
 * Fills a shop card from the config and the loaded room, and carries out its purchase. HandleClick
 * first updates the stored balance and the record of placed items, then starts the flight through
 * the room view and the card's shrink. When the shrink ends, control passes to
 * HomeDecorUI::OnCardHidden, which offers the next item and allows another purchase.
 */
#include "game/decor/HomeDecorItemUI.h"

#include "game/decor/HomeDecorConfig.h"
#include "game/decor/HomeDecorCreator.h"
#include "game/decor/HomeDecorSaveData.h"
#include "game/decor/HomeDecorUI.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

void HomeDecorItemUI::InitData(int initIndex) {
    index = initIndex;
    HomeDecorConfig* config = HomeDecorConfig::Instance();
    configPrice = config ? config->GetPriceItemByIndex(index) : std::nullopt;
    if (price) price->text = configPrice ? std::to_string(*configPrice) : "-";
    HomeDecorCreator* creator = HomeDecorCreator::Instance();
    HomeDecorView* view = creator ? creator->LevelView.get() : nullptr;
    if (iconImage && view && index >= 0 && size_t(index) < view->itemCovers.size())
        iconImage->sprite = view->itemCovers[size_t(index)];
    CheckPriceColor();
}

// A balance equal to the price is enough: 100 coins against a price of 100 leaves 0. Without a
// price the answer is false, so HandleClick can dereference configPrice after this check.
bool HomeDecorItemUI::CanAfford() const {
    return configPrice && LocalStorage::GetInt(LocalStorageKey::RoomDecorCoin) - *configPrice >= 0;
}

void HomeDecorItemUI::CheckPriceColor() {
    const bool afford = CanAfford();
    if (priceImage) priceImage->color = afford ? priceImageColorActive : priceImageColorInactive;
    if (ShapeMark* m = dearMark.get()) m->Show(!afford);
}

void HomeDecorItemUI::HandleClick() {
    HomeDecorUI* ui = HomeDecorUI::Instance();
    if (isClicked || !ui || ui->isFlyProcess || !CanAfford()) return;
    ui->isFlyProcess = true;
    isClicked = true;
    // The balance is stored before anything shows the purchase.
    LocalStorage::SetInt(LocalStorageKey::RoomDecorCoin,
                         LocalStorage::GetInt(LocalStorageKey::RoomDecorCoin) - *configPrice);
    // Paying may have put the other cards out of reach, so their colours are checked against the
    // new balance.
    ui->HandleColorItem();
    // Must precede ActiveItem, whose completion check counts placed items in this record.
    if (HomeDecorSaveData* save = HomeDecorSaveData::Instance()) save->ActiveData(index);

    HomeDecorCreator* creator = HomeDecorCreator::Instance();
    Vec3 from = transform().position();
    if (creator && creator->gameCamera)
        if (Camera* cam = creator->gameCamera->GetCamera()) {
            // Overlay elements are laid out in pixels: the card's centre on the screen.
            Vec2 centre(from);
            if (auto* rt = sceneObject().GetComponent<RectTransform>()) {
                const auto c = rt->GetWorldCorners();
                // The midpoint of two opposite corners: (100, 50) and (300, 250) give (200, 150).
                centre = (Vec2(c[0]) + Vec2(c[2])) * 0.5f;
            }
            from = cam->ScreenToWorldPoint(Vec3(centre, 0));
            from.z = 0;
        }
    if (creator && creator->LevelView) creator->LevelView->ActiveItem(index, from);

    Ref<HomeDecorItemUI> self(this);
    // isFlyProcess is released through this callback after 0.4 seconds, while the star is still on
    // its way, so a second star can be in flight at the same time.
    Sequence(Scale(kShrinkSeconds, 0), Complete([self] {
                 if (!self) return;
                 if (HomeDecorUI* u = HomeDecorUI::Instance()) u->OnCardHidden(*self);
             }));
}

}  // namespace hc::game
