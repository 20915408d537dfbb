/*
 * Converts quest types to names and back through one shared table, so both directions agree.
 */
#include "game/quests/DailyQuestType.h"

#include <array>
#include <utility>

namespace hc::game {

namespace {
// A new enumerator needs a row here, or its name comes back empty and parsing rejects it.
constexpr std::array<std::pair<DailyQuestType, std::string_view>, 8> kNames{{
    {DailyQuestType::FindBalloon, "FindBalloon"},
    {DailyQuestType::FindFlag, "FindFlag"},
    {DailyQuestType::FindStar, "FindStar"},
    {DailyQuestType::FindGrass, "FindGrass"},
    {DailyQuestType::FindCoin, "FindCoin"},
    {DailyQuestType::WinLevel, "WinLevel"},
    {DailyQuestType::CollectItem, "CollectItem"},
    {DailyQuestType::WinLevelTime, "WinLevelTime"},
}};
}  // namespace

std::string_view DailyQuestTypeName(DailyQuestType type) {
    for (const auto& [t, name] : kNames)
        if (t == type) return name;
    return {};
}

// The match is exact, including case; callers must handle nullopt for an unknown name.
std::optional<DailyQuestType> ParseDailyQuestType(std::string_view name) {
    for (const auto& [t, n] : kNames)
        if (n == name) return t;
    return std::nullopt;
}

}  // namespace hc::game
