// The current-level choice. A stored hand-over outside the list (a list that shrank, a damaged
// store) is treated as no hand-over, so a stale value can never index past the list.
#include "game/level/LevelManager.h"

#include <string>

#include "engine/assets/DataAssets.h"
#include "engine/core/Log.h"
#include "game/content/LevelFormat.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

namespace {
// Only the picture's path is copied; levelSprite stays null until LevelSprite loads it, so reading
// the list loads no pictures.
LevelDataPtr FromRecord(const content::LevelRecord& r) {
    auto d = std::make_shared<LevelData>();
    d->name = r.name;
    d->levelSpritePath = r.levelSprite;
    d->type = r.type;
    d->paintingID = r.paintingID;
    return d;
}
}  // namespace

std::shared_ptr<LevelCollectionData> LoadLevelCollectionData(const char* path) {
    // Created before anything can fail, so every return gives a non-null collection and
    // GetCurrentLevelData may dereference it unchecked.
    auto out = std::make_shared<LevelCollectionData>();
    std::optional<nlohmann::json> json = LoadJson(path);
    if (!json) return out;  // LoadJson has said why
    std::string error;
    std::optional<content::LevelCollection> list =
        content::ParseLevelCollection(*json, path, error);
    if (!list) {
        Log::Error(error);
        return out;
    }
    for (const content::LevelRecord& r : list->levelDatas) out->levelDatas.push_back(FromRecord(r));
    if (list->specialData) out->specialData = FromRecord(*list->specialData);
    return out;
}

std::shared_ptr<LevelCollectionData> LevelManager::GetLevelCollectionData() {
    // A list that failed to load is cached as empty too, so the file isn't read again until
    // SetLevelCollectionData is given null.
    if (!levelCollectionData) levelCollectionData = LoadLevelCollectionData(kLevelCollectionPath);
    return levelCollectionData;
}

void LevelManager::SetLevelCollectionData(std::shared_ptr<LevelCollectionData> data) {
    levelCollectionData = std::move(data);
}

LevelDataPtr LevelManager::GetCurrentLevelData() {
    auto list = GetLevelCollectionData();
    const auto& levels = list->levelDatas;
    const int handOver = LocalStorage::GetInt(LocalStorageKey::CurrentLevelIndexFromHome);
    // The stored index counts from one, leaving 0 to mean no hand-over: 3 picks levels[2].
    if (handOver != 0) {
        // Cleared before the range test, so a bad value is used up as well and warned about once,
        // not on every call.
        LocalStorage::SetInt(LocalStorageKey::CurrentLevelIndexFromHome, 0);
        if (handOver >= 1 && size_t(handOver) <= levels.size()) return levels[size_t(handOver - 1)];
        Log::Warning("CurrentLevelIndexFromHome " + std::to_string(handOver) +
                     " is not a level of the " + std::to_string(levels.size()) +
                     "-level list; choosing the next level instead");
    }
    // Video levels are passed over here even when not completed; one can still be reached by a
    // hand-over or as the last entry.
    for (const LevelDataPtr& d : levels)
        if (!d->IsCompleted() && d->type != LevelType::Video) return d;
    if (levels.empty()) {
        Log::Error("The level list is empty: there is no level to play");
        return nullptr;
    }
    // With nothing left to do, the last level is offered again, whatever its type.
    return levels.back();
}

int LevelManager::GetLevelIndex(const LevelDataPtr& data) {
    const auto& levels = GetLevelCollectionData()->levelDatas;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == data) return int(i);
    return -1;
}

}  // namespace hc::game
