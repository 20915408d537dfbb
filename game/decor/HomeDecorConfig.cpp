/*
 * Loads the room table once and answers room and price lookups for the stored room index. Lookups
 * go through CountRoom, which loads the table on demand, so they also work before OnCreate.
 */
#include "game/decor/HomeDecorConfig.h"

#include "engine/core/Log.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

void HomeDecorConfig::OnCreate() {
    CheckInstance();
    if (!loadTried_) LoadData();
}

void HomeDecorConfig::LoadData() {
    // Set before loading, so a failed load is neither repeated nor logged again by later lookups.
    loadTried_ = true;
    allRoom = HomeDecorTable::Load(kTablePath);
    if (!allRoom) Log::Error("HomeDecorTable not exist!");
}

int HomeDecorConfig::CountRoom() {
    if (!loadTried_) LoadData();
    return allRoom ? int(allRoom->listRoom.size()) : 0;
}

int HomeDecorConfig::CurrentRoomIndex() {
    const int stored = LocalStorage::GetInt(LocalStorageKey::RoomDecorIndex);
    const int count = CountRoom();
    if (stored >= 0 && stored < count) return stored;
    // An empty or absent table is not reported here, as no index could fit it.
    if (count > 0 && !indexErrorLogged_) {
        indexErrorLogged_ = true;
        Log::Error("RoomDecorIndex " + std::to_string(stored) + " is outside the " +
                   std::to_string(count) + " rooms of the table; room 0 is used");
    }
    return 0;
}

const HomeDecorRoom* HomeDecorConfig::GetRoomDecorInfo() {
    if (CountRoom() == 0) return nullptr;
    return &allRoom->listRoom[size_t(CurrentRoomIndex())];
}

std::optional<int> HomeDecorConfig::GetPriceItemByIndex(int itemIndex) {
    const HomeDecorRoom* room = GetRoomDecorInfo();
    if (room && itemIndex >= 0 && size_t(itemIndex) < room->items.size())
        return room->items[size_t(itemIndex)].price;
    // One flag serves all items, so only the first failed lookup is logged.
    if (!priceErrorLogged_) {
        priceErrorLogged_ = true;
        Log::Error("itemIndex not exist!");
    }
    return std::nullopt;
}

}  // namespace hc::game
