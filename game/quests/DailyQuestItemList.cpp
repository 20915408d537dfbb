/*
 * Shows random hidden spots for a collecting quest, limited by what the quest still needs and by
 * the spots that exist.
 */
#include "game/quests/DailyQuestItemList.h"

#include "engine/core/Engine.h"
#include "game/quests/InitDailyQuest.h"

namespace hc::game {

void DailyQuestItemList::SpawnItem(DailyQuestType type, int target) {
    std::vector<DailyQuestItemCollection*> candidates;
    for (auto& spot : list)
        if (spot && spot->Type() == type) candidates.push_back(spot.get());
    InitDailyQuest* quests = InitDailyQuest::Instance();
    const int progress = quests ? quests->GetCurrentData(type) : 0;
    // With target 5 and progress 2, three are shown; with target 10, the need of 8 is replaced by
    // a random 0 to 3. Progress past the target gives a negative number and shows none.
    int n = progress == InitDailyQuest::kClaimed ? 0 : target - progress;
    Random& random = Engine::Current().random();
    if (n >= MaxItem) n = random.Range(0, MaxItem);
    while (n > 0 && !candidates.empty()) {
        const size_t i = size_t(random.Range(0, int(candidates.size())));
        candidates[i]->sceneObject().SetActive(true);
        candidates.erase(candidates.begin() + std::ptrdiff_t(i));
        --n;
    }
}

}  // namespace hc::game
