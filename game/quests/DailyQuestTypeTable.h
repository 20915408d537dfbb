// How each kind of quest looks and behaves: its icon, whether quest items for it are placed in
// paintings, and the two halves of its description around the target.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/quests/DailyQuestType.h"

namespace hc::game {

struct DailyQuestTypeItem {
    DailyQuestType type = DailyQuestType::FindBalloon;
    std::shared_ptr<Sprite> icon;  // none: the row shows no icon
    bool isItemCollect = false;
    std::string desc1, desc2;
    float iconPosX = 0;

    DailyQuestType Type() const { return type; }
    const std::shared_ptr<Sprite>& Icon() const { return icon; }
    bool IsItemCollect() const { return isItemCollect; }
    const std::string& Desc1() const { return desc1; }
    const std::string& Desc2() const { return desc2; }
    float IconPosX() const { return iconPosX; }
};

struct DailyQuestTypeTable {
    std::vector<DailyQuestTypeItem> listType;

    const std::vector<DailyQuestTypeItem>& ListType() const { return listType; }
};

}  // namespace hc::game
