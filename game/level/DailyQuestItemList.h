// The quest-item spots of a painting, all hidden when the level loads; this build rolls no daily
// quests, so every spot stays hidden.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/DailyQuestItemCollection.h"

namespace hc::game {

class DailyQuestItemList : public Component {
public:
    static constexpr int MaxItem = 4;
    std::vector<Ref<DailyQuestItemCollection>> list;
};

}  // namespace hc::game
