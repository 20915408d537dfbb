/*
 * Turns enumeration keys into their stored text and passes typed reads and writes straight to the
 * engine's settings store, which is fetched anew for each call. Separately, it tells which type
 * belongs to a raw text key, first by comparing it with known names and then by taking a per-level
 * key apart.
 */
#include "game/framework/LocalStorage.h"

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"

namespace hc::game {

std::string_view KeyName(LocalStorageKey key) {
    switch (key) {
        case LocalStorageKey::CurrentMissionID:
            return "CurrentMissionID";
        case LocalStorageKey::CurrentLevelIndexFromHome:
            return "CurrentLevelIndexFromHome";
        case LocalStorageKey::RoomDecorIndex:
            return "RoomDecorIndex";
        case LocalStorageKey::RoomDecorCoin:
            return "RoomDecorCoin";
        case LocalStorageKey::RoomDecorSaveData:
            return "RoomDecorSaveData";
        case LocalStorageKey::SaveGameCurrentDate:
            return "SaveGameCurrentDate";
        case LocalStorageKey::SaveGameDayIndex:
            return "SaveGameDayIndex";
        case LocalStorageKey::SaveGameQuestData:
            return "SaveGameQuestData";
        case LocalStorageKey::SaveGameQuestPoint:
            return "SaveGameQuestPoint";
        case LocalStorageKey::SaveGameQuestReward:
            return "SaveGameQuestReward";
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler can warn when a new member lacks its case.
    return "";
}

namespace {
SettingsStore& Store() {
    return Engine::Current().store();
}
}  // namespace

void LocalStorage::SetInt(LocalStorageKey key, int value) {
    Store().SetInt(KeyName(key), value);
}
void LocalStorage::SetFloat(LocalStorageKey key, float value) {
    Store().SetFloat(KeyName(key), value);
}
void LocalStorage::SetString(LocalStorageKey key, const std::string& value) {
    Store().SetString(KeyName(key), value);
}
int LocalStorage::GetInt(LocalStorageKey key) {
    return Store().GetInt(KeyName(key), 0);
}
float LocalStorage::GetFloat(LocalStorageKey key) {
    return Store().GetFloat(KeyName(key), 0.f);
}
std::string LocalStorage::GetString(LocalStorageKey key) {
    return Store().GetString(KeyName(key), "");
}

std::optional<size_t> StoredTypeOf(std::string_view key) {
    constexpr size_t kInt = 0, kFloat = 1, kString = 2;
    using K = LocalStorageKey;
    // A new enumeration member belongs in this list or the string list below, as well as in
    // KeyName; otherwise its key is not recognised by name.
    for (K k :
         {K::CurrentMissionID, K::CurrentLevelIndexFromHome, K::RoomDecorIndex, K::RoomDecorCoin,
          K::SaveGameDayIndex, K::SaveGameQuestPoint, K::SaveGameQuestReward})
        if (key == KeyName(k)) return kInt;
    for (K k : {K::RoomDecorSaveData, K::SaveGameCurrentDate, K::SaveGameQuestData})
        if (key == KeyName(k)) return kString;
    for (const char* k :
         {StoredKeys::kHintQty, StoredKeys::kIsSoundOn, StoredKeys::kIsMusicOn,
          StoredKeys::kIsVibrateOn, StoredKeys::kIsShowTutorial, StoredKeys::kIsTutorialComplete,
          StoredKeys::kIsReducedMotionOn, StoredKeys::kIsLeftHandedOn, StoredKeys::kIsLargerTextOn,
          StoredKeys::kIsSearchedHereOn, StoredKeys::kIsShapeMarksOn})
        if (key == k) return kInt;
    // "Level" + digits + a per-level suffix.
    constexpr std::string_view kLevel = "Level";
    // substr shortens its count to what is there, so a key shorter than the prefix just compares
    // unequal.
    if (key.substr(0, kLevel.size()) != kLevel) return std::nullopt;
    size_t end = kLevel.size();
    while (end < key.size() && key[end] >= '0' && key[end] <= '9') ++end;
    // At least one digit is required: "Level_TimePlay" ends here, while "Level12_TimePlay" moves
    // end from 5 to 7, leaves "_TimePlay" and yields kFloat.
    if (end == kLevel.size()) return std::nullopt;
    const std::string_view suffix = key.substr(end);
    if (suffix == StoredKeys::kIsCompletedSuffix || suffix == StoredKeys::kIsUsedToPlaySuffix)
        return kInt;
    if (suffix == StoredKeys::kTimePlaySuffix) return kFloat;
    if (suffix == StoredKeys::kProgressSuffix) return kString;
    // Suffixes are compared whole, so "Level12" alone, or a known suffix with more text after it,
    // has no type.
    return std::nullopt;
}

}  // namespace hc::game
