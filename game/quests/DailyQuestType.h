// The kinds of daily quest. Progress is stored under the enumerator's name, so the names are a
// contract with stored data.
#pragma once

#include <optional>
#include <string_view>

namespace hc::game {

enum class DailyQuestType {
    FindBalloon = 0,
    FindFlag = 1,
    FindStar = 2,
    FindGrass = 3,
    FindCoin = 4,
    WinLevel = 5,
    CollectItem = 6,
    WinLevelTime = 7,
};

// "FindBalloon", ...
std::string_view DailyQuestTypeName(DailyQuestType type);
// The type of a stored or authored name; nullopt for a name that is none of them.
std::optional<DailyQuestType> ParseDailyQuestType(std::string_view name);

}  // namespace hc::game
