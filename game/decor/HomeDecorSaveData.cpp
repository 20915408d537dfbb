/*
 * Keeps the placed flags of the current room in memory and writes them to local storage as JSON.
 * InitData accepts the stored text only if Parse finds it fits the room's item count, and
 * otherwise InitNewData starts an empty record. Later changes go through ActiveData, which saves
 * at once, so a purchase is stored before its animation ends.
 */
#include "game/decor/HomeDecorSaveData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/decor/HomeDecorConfig.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

void HomeDecorSaveData::OnCreate() {
    CheckInstance();
    // Skips the load when InitData has already run, so the record is not read twice.
    if (!loaded_) InitData();
}

int HomeDecorSaveData::RoomItemCount() {
    HomeDecorConfig* config = HomeDecorConfig::Instance();
    const HomeDecorRoom* room = config ? config->GetRoomDecorInfo() : nullptr;
    return room ? int(room->items.size()) : -1;
}

std::string HomeDecorSaveData::ToJson(const std::map<int, bool>& items) {
    // Members in index order, names in decimal: the map's own order.
    std::string out = "{";
    bool first = true;
    for (const auto& [index, placed] : items) {
        if (!first) out += ",";
        first = false;
        out += "\"" + std::to_string(index) + "\":" + (placed ? "true" : "false");
    }
    return out + "}";
}

// The size check and the lookup of each index together rule out extra members. With count 3, the
// keys "0", "2" and "3" pass the size check but fail at "1". The result is built in a local map so
// that a failure leaves the caller's map as it was.
bool HomeDecorSaveData::Parse(const std::string& text, int count, std::map<int, bool>& items) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || int(j.size()) != count) return false;
    std::map<int, bool> out;
    for (int i = 0; i < count; ++i) {
        auto it = j.find(std::to_string(i));
        if (it == j.end() || !it->is_boolean()) return false;
        out[i] = it->get<bool>();
    }
    items = std::move(out);
    return true;
}

void HomeDecorSaveData::InitData() {
    loaded_ = true;
    const std::string stored = LocalStorage::GetString(LocalStorageKey::RoomDecorSaveData);
    const int count = RoomItemCount();
    if (count < 0) {
        // No table, so no room to hold the record against: what is stored stays as it is.
        items.clear();
        return;
    }
    if (!stored.empty()) {
        if (Parse(stored, count, items)) return;
        // This second parse only decides whether to log. A readable object that does not fit the
        // current room, such as one with another item count, is replaced without a log entry.
        const nlohmann::json j = nlohmann::json::parse(stored, nullptr, false);
        if (j.is_discarded() || !j.is_object())
            Log::Error(
                "RoomDecorSaveData does not parse as a record of placed items; the room "
                "starts with every item unplaced");
    }
    InitNewData();
}

// The record is sized for whichever room the config reports as current at the time of the call.
void HomeDecorSaveData::InitNewData() {
    items.clear();
    const int count = RoomItemCount();
    if (count < 0) return;  // no table: nothing to make a record for, and nothing is overwritten
    for (int i = 0; i < count; ++i) items[i] = false;
    SaveData();
}

void HomeDecorSaveData::ActiveData(int itemIndex) {
    auto it = items.find(itemIndex);
    if (it == items.end()) {
        Log::Error("HomeDecorSaveData: the room has no item " + std::to_string(itemIndex));
        return;
    }
    it->second = true;
    SaveData();
}

void HomeDecorSaveData::SaveData() {
    LocalStorage::SetString(LocalStorageKey::RoomDecorSaveData, ToJson(items));
}

// Counts number down over the unplaced items. With item 0 placed and 1, 2 and 3 unplaced, number 0
// gives 1, number 2 gives 3 and number 3 gives -1.
int HomeDecorSaveData::GetIndexNewItem(int number) const {
    for (int key = 0; key < int(items.size()); ++key) {
        auto it = items.find(key);
        if (it == items.end() || it->second) continue;
        if (number == 0) return key;
        --number;
    }
    return -1;
}

int HomeDecorSaveData::CountItemActive() const {
    int n = 0;
    for (const auto& [index, placed] : items) n += placed;
    return n;
}

bool HomeDecorSaveData::IsPlaced(int itemIndex) const {
    auto it = items.find(itemIndex);
    return it != items.end() && it->second;
}

}  // namespace hc::game
