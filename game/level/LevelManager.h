// The choice of the level to play: the cached level list from the built-in resources, the
// one-shot hand-over from the level collection, else the first level still to do.
#pragma once

#include <memory>

#include "game/level/LevelData.h"

namespace hc::game {

class LevelManager {
public:
    static inline const char* kLevelCollectionPath = "Data/LevelCollectionData";

    // Loads the list on first use; a missing or broken list is logged and reads as empty.
    static std::shared_ptr<LevelCollectionData> GetLevelCollectionData();
    // Null only when the list is empty.
    static LevelDataPtr GetCurrentLevelData();
    static int GetLevelIndex(const LevelDataPtr& data);

    // Replaces the cached list (a list built in code, or null to read the resources again).
    static void SetLevelCollectionData(std::shared_ptr<LevelCollectionData> data);

private:
    static inline std::shared_ptr<LevelCollectionData> levelCollectionData;
};

// Reads the level list file at `path` under the resources root; empty list on failure (logged).
std::shared_ptr<LevelCollectionData> LoadLevelCollectionData(const char* path);

}  // namespace hc::game
