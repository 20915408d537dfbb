// Level records: what the game knows of a level before its painting is loaded (its number,
// picture, kind and painting id), the stored progress behind it, the ordered level list, and
// the run-time records of hidden items that the found-item event carries.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "game/content/LevelType.h"

namespace hc::game {

using content::LevelType;
using content::LevelTypeName;

class LevelData {
public:
    std::string name;  // the level's number in decimal digits ("1", "2", ...)
    std::shared_ptr<Sprite> levelSprite;
    std::string levelSpritePath;  // where levelSprite comes from, loaded on demand
    LevelType type = LevelType::Normal;
    std::string paintingID;

    std::string levelAddress() const { return "Level" + name; }
    // The asset name as a number; 0 when it is not one.
    int Number() const;

    bool IsCompleted() const;
    void Completed() const;
    bool IsUsedToPlay() const;
    void ChangUsedToPlay() const;
    float TimePlay() const;
    void TimePlay(float seconds) const;
};
using LevelDataPtr = std::shared_ptr<LevelData>;

struct LevelCollectionData {
    std::vector<LevelDataPtr> levelDatas;  // play order
    LevelDataPtr specialData;              // the special level's record, if the list has one
};

struct CollectableItemData {
    std::string id;
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> shadowSprite;
    Vec3 position{0.f};
};

using CollectableItemDataPtr = std::shared_ptr<CollectableItemData>;

struct CollectableItemDataMerge {
    explicit CollectableItemDataMerge(CollectableItemDataPtr first) : data(std::move(first)) {}
    CollectableItemDataPtr data;
    int total = 1;
};

// A decimal number made of digits only ("12"); nullopt for anything else, so a name like
// "3a" or "-1" is never taken for a kind.
std::optional<int> ParseDecimal(std::string_view text);

// The level's picture from the resources, loaded the first time it is asked for; null (logged
// by the loader) when it cannot be read.
std::shared_ptr<Sprite> LevelSprite(LevelData& level);

}  // namespace hc::game
