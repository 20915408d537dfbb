// The read-only quest tables of a scene and the questions asked of them: how many days the
// cycle has, today's quests, and the look of a quest type. Made on first use when the scene has
// none; both tables are loaded from the built-in resources when it is created.
//
// Today is the stored day number. A number outside 1 … number of days (the table shrank since it
// was stored, or the value was edited) is read as the day the cycle would be on with the table as
// it is now: ((day − 1) mod days) + 1, and anything below 1 as day 1. It never indexes past the
// table.
#pragma once

#include <memory>
#include <vector>

#include "game/framework/SingletonComponent.h"
#include "game/quests/DailyQuestTable.h"
#include "game/quests/DailyQuestTypeTable.h"

namespace hc::game {

class DailyQuestConfig : public SingletonComponent<DailyQuestConfig> {
public:
    static constexpr const char* kTablePath = "Configs/DailyQuestTable";
    static constexpr const char* kTypeTablePath = "Configs/DailyQuestTypeTable";

    // Empty when the table is missing or damaged (logged once, at loading).
    std::shared_ptr<DailyQuestTable> allDailyQuest;
    std::shared_ptr<DailyQuestTypeTable> allTypeConfig;

    void LoadData();
    int CountNumberDay() const;
    // Today's quests, in display order (the table's own list); empty without a table.
    const std::vector<DailyQuestItem>& GetQuestToday() const;
    bool CheckTodayHasKey(DailyQuestType checkType) const;
    // The first entry of the type; an empty record (no icon, not collected, empty texts, 0) when
    // there is none.
    const DailyQuestTypeItem& GetConfigDailyQuestType(DailyQuestType findType) const;

    // The stored day number as a valid day of a `days`-day cycle (see above); 0 when days is 0.
    static int DayOfCycle(int storedDay, int days);

protected:
    void OnCreate() override;
};

}  // namespace hc::game
