// The day table of the daily quests: a fixed cycle of days, each a list of quests. Entry k
// (from 0) is day k + 1 of the cycle.
#pragma once

#include <string>
#include <vector>

#include "game/quests/DailyQuestType.h"

namespace hc::game {

// One quest of a day. For counting types `target` is the count to reach; for WinLevelTime it is
// the limit in whole seconds.
struct DailyQuestItem {
    int point = 0;
    int target = 0;
    DailyQuestType type = DailyQuestType::FindBalloon;

    int Point() const { return point; }
    int Target() const { return target; }
    DailyQuestType Type() const { return type; }
};

// One day: its quests in display order. `name` is an authoring label only.
struct DailyQuest {
    std::string name;
    std::vector<DailyQuestItem> items;

    const std::vector<DailyQuestItem>& Items() const { return items; }
};

struct DailyQuestTable {
    std::vector<DailyQuest> listDay;

    const std::vector<DailyQuest>& ListDay() const { return listDay; }
};

}  // namespace hc::game
