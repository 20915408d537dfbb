// The quest-item spots of a painting, of every type, all hidden when the level loads. When the
// level starts, some spots of each collecting quest of today are shown: as many as the quest
// still needs, or, when it needs MaxItem or more, a random 0 to 3 of them.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/quests/DailyQuestItemCollection.h"

namespace hc::game {

class DailyQuestItemList : public Component {
public:
    static constexpr int MaxItem = 4;
    std::vector<Ref<DailyQuestItemCollection>> list;

    // Shows spots of `type` for a quest with `target`, drawn with the engine's random source.
    void SpawnItem(DailyQuestType type, int target);
};

}  // namespace hc::game
