// Today's daily quests: the roll to the next day of the cycle, and each quest's progress, kept
// across scene loads and stored after every change.
//
// The roll runs when the level driver starts (InitData). It compares the stored start of the day
// of the last roll with the start of today's local calendar day (local midnight as Unix seconds,
// with the UTC offset in force at that local time), so it steps one day of the cycle per day on
// which it runs, never twice in a day across a daylight-saving change, and not at all while the
// clock stands before the stored day.
//
// Progress per type: no entry or 0 (nothing yet), 1 … (may pass the target until claimed), −1
// (claimed; nothing more counts that day). It is stored as a compact JSON object in the order
// the types first got an entry. A stored value that is not such an object (damaged, edited by
// hand) reads as no progress and is logged once with its key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/framework/SingletonComponent.h"
#include "game/quests/DailyQuestType.h"

namespace hc::game {

class InitDailyQuest : public SingletonComponent<InitDailyQuest> {
public:
    static constexpr int kClaimed = -1;

    // Today's progress by type, in the order the types got their entries.
    std::vector<std::pair<DailyQuestType, int>> questData;

    void InitData();
    int GetCurrentData(DailyQuestType type) const;
    void HandleTask(DailyQuestType type, int value);
    void SaveData(DailyQuestType type, int value);
    // Claims a ready quest; one not done, claimed already or not of today is left as it is.
    void ClaimQuest(DailyQuestType type, int point);

    // A quest of today of this type has reached its target and is not yet claimed.
    bool IsReady(DailyQuestType type) const;
    // Some quest of today is ready.
    bool AnyQuestReady() const;

    // The JSON form of the progress, and back; a text that is not a JSON object of type names
    // and integers gives false (members with other names or values are skipped and logged).
    static std::string ToJson(const std::vector<std::pair<DailyQuestType, int>>& data);
    static bool FromJson(const std::string& text, std::vector<std::pair<DailyQuestType, int>>& out);

protected:
    void OnCreate() override;

private:
    void LoadProgress();
    std::string loggedBadValue_;
};

}  // namespace hc::game
