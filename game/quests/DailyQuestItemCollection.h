// A quest-item spot inside a painting: hidden until the level's start shows it, then a tap finds
// it — it goes away, a star flies to the HUD's quest button, and the quest of its type counts one.
#pragma once

#include "engine/core/Signal.h"
#include "engine/input/Input.h"
#include "game/framework/Entity.h"
#include "game/quests/DailyQuestType.h"

namespace hc::game {

class DailyQuestItemCollection : public Entity {
public:
    DailyQuestType type = DailyQuestType::FindBalloon;
    DailyQuestType Type() const { return type; }

    input::Selectable* selectable() const;
    void OnFound();

protected:
    void OnStart() override;

private:
    Connection selected_;
};

}  // namespace hc::game
