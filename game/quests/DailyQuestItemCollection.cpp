/*
 * Turns a tap on a quest item into progress for its type. The handler is connected at start; a
 * find disables the item, hides it, sends a star to the quest button and then reports one unit.
 */
#include "game/quests/DailyQuestItemCollection.h"

#include "game/level/LevelCreator.h"
#include "game/quests/DailyQuestBtn.h"
#include "game/quests/InitDailyQuest.h"

namespace hc::game {

input::Selectable* DailyQuestItemCollection::selectable() const {
    return sceneObject().GetComponent<input::Selectable>();
}

void DailyQuestItemCollection::OnStart() {
    if (auto* s = selectable())
        selected_ = s->onSelected.Connect(this, [this](input::Selectable&) { OnFound(); });
}

void DailyQuestItemCollection::OnFound() {
    LevelCreator* driver = LevelCreator::instance.get();
    // A driver that forbids taps blocks the find; without a driver it still counts, only with no
    // star.
    if (driver && !driver->canTap) return;
    if (auto* s = selectable()) s->SetEnabled(false);
    const Vec3 from = transform().position();
    Deactivate();
    if (driver)
        if (DailyQuestBtn* btn = Engine::Current().FindObjectOfType<DailyQuestBtn>(true))
            driver->StarFly(from, btn->WorldPosition(), [] {});
    if (InitDailyQuest* quests = InitDailyQuest::Instance()) quests->HandleTask(type, 1);
}

}  // namespace hc::game
