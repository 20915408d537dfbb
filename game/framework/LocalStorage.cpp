#include "game/framework/LocalStorage.h"

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"

namespace hc::game {

std::string_view KeyName(LocalStorageKey key) {
    switch (key) {
        case LocalStorageKey::CurrentMissionID: return "CurrentMissionID";
        case LocalStorageKey::CurrentLevelIndexFromHome: return "CurrentLevelIndexFromHome";
        case LocalStorageKey::RoomDecorIndex: return "RoomDecorIndex";
        case LocalStorageKey::RoomDecorCoin: return "RoomDecorCoin";
        case LocalStorageKey::RoomDecorSaveData: return "RoomDecorSaveData";
        case LocalStorageKey::SaveGameCurrentDate: return "SaveGameCurrentDate";
        case LocalStorageKey::SaveGameDayIndex: return "SaveGameDayIndex";
        case LocalStorageKey::SaveGameQuestData: return "SaveGameQuestData";
        case LocalStorageKey::SaveGameQuestPoint: return "SaveGameQuestPoint";
        case LocalStorageKey::SaveGameQuestReward: return "SaveGameQuestReward";
    }
    return "";
}

namespace {
SettingsStore& Store() { return Engine::Current().store(); }
}  // namespace

void LocalStorage::SetInt(LocalStorageKey key, int value) { Store().SetInt(KeyName(key), value); }
void LocalStorage::SetFloat(LocalStorageKey key, float value) { Store().SetFloat(KeyName(key), value); }
void LocalStorage::SetString(LocalStorageKey key, const std::string& value) {
    Store().SetString(KeyName(key), value);
}
int LocalStorage::GetInt(LocalStorageKey key) { return Store().GetInt(KeyName(key), 0); }
float LocalStorage::GetFloat(LocalStorageKey key) { return Store().GetFloat(KeyName(key), 0.f); }
std::string LocalStorage::GetString(LocalStorageKey key) { return Store().GetString(KeyName(key), ""); }

}  // namespace hc::game
