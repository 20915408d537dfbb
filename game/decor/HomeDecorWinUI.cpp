/*
 * Closes a finished room: fills the completion panel, stores which room comes next, adds the hint
 * reward to the saved count, and later hides the panel and passes control to the room creator.
 * Each WinRoom call grants the reward again, so call it once per finished room.
 */
#include "game/decor/HomeDecorWinUI.h"

#include "engine/assets/ContentLoader.h"
#include "engine/store/SettingsStore.h"
#include "game/content/LevelFormat.h"
#include "game/decor/HomeDecorConfig.h"
#include "game/decor/HomeDecorCreator.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

void HomeDecorWinUI::WinRoom() {
    HomeDecorConfig* config = HomeDecorConfig::Instance();
    const int r = config ? config->CurrentRoomIndex() : 0;
    const HomeDecorRoom* room = config ? config->GetRoomDecorInfo() : nullptr;
    if (hintReward) hintReward->text = "+" + std::to_string(HintRewardDef);
    if (titleBox) titleBox->text = (room ? room->name : std::string()) + " Completed!";
    if (icon && room && !room->cover.empty()) {
        const auto locator = content::ArtLocator::ForContent(Loader().contentRoot());
        if (auto path = locator.Resolve(room->cover))
            icon->sprite = Sprite::FromFile(*path, room->cover);
    }
    const int count = config ? config->CountRoom() : 0;
    // Wraps after the last room: with 5 rooms, index 3 stores 4 and index 4 stores 0. Without a
    // config the count is 0, so 0 is stored.
    LocalStorage::SetInt(LocalStorageKey::RoomDecorIndex, r + 1 < count ? r + 1 : 0);
    // The count the player sees: an absent one is the HUD's default.
    SettingsStore& store = Engine::Current().store();
    store.SetInt(
        StoredKeys::kHintQty,
        store.GetInt(StoredKeys::kHintQty, StoredKeys::kHintQtyHudDefault) + HintRewardDef);
    if (panel) panel->SetActive(true);
    if (box) box->SetActive(true);
}

void HomeDecorWinUI::NextRoom() {
    if (panel) panel->SetActive(false);
    if (box) box->SetActive(false);
    if (HomeDecorCreator* creator = HomeDecorCreator::Instance()) creator->NextRoom();
}

}  // namespace hc::game
