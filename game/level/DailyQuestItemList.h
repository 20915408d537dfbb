// The quest-item spots of a painting, all hidden when the level loads. The quests issue adds the
// daily roll that switches some of them on; until then every spot stays hidden.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace hc::game {

class DailyQuestItemCollection : public Component {
public:
    std::string type;  // the quest type's name ("FindStar", ...)
    const std::string& Type() const { return type; }
};

class DailyQuestItemList : public Component {
public:
    static constexpr int MaxItem = 4;
    std::vector<Ref<DailyQuestItemCollection>> list;
};

}  // namespace hc::game
