// The authored tables under content/resources/Configs: the week of daily quests
// (Configs/DailyQuestTable), the quest types' looks and texts (Configs/DailyQuestTypeTable) and
// the decoration rooms with their prices (Configs/HomeDecorTable). content/README.md describes
// the files; the quest and decoration modules read them through these parsers.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/content/LevelFormat.h"

namespace hc::content {

inline constexpr const char* kDailyQuestTablePath = "Configs/DailyQuestTable";
inline constexpr const char* kDailyQuestTypeTablePath = "Configs/DailyQuestTypeTable";
inline constexpr const char* kHomeDecorTablePath = "Configs/HomeDecorTable";
// The quest board's bar runs to this many points, with its last reward box at the end.
inline constexpr int kQuestBoardPoints = 30;
// Coins a win credits.
inline constexpr int kWinCoins = 50000;

struct QuestRecord {
    int point = 0;
    int target = 0;
    std::string type;  // a type of the type table
};

struct QuestDay {
    std::string name;
    std::vector<QuestRecord> items;
};

struct DailyQuestTable {
    std::vector<QuestDay> listDay;
};

struct QuestTypeRecord {
    std::string type;
    std::string icon;  // art reference, empty: none
    bool isItemCollect = false;
    std::string desc1, desc2;
    float iconPosX = 0;
};

struct DailyQuestTypeTable {
    std::vector<QuestTypeRecord> listType;
    // The first entry of `type`, as the game uses it; null when there is none.
    const QuestTypeRecord* Find(const std::string& type) const;
};

struct DecorRoomRecord {
    std::string name;
    std::string cover;        // art reference
    std::vector<int> prices;  // the items' prices, by item index ({"price": n} in the file)
};

struct HomeDecorTable {
    std::vector<DecorRoomRecord> listRoom;
};

std::optional<DailyQuestTable> ParseDailyQuestTable(const nlohmann::json& json,
                                                    const std::string& file, std::string& error);
std::optional<DailyQuestTypeTable> ParseDailyQuestTypeTable(const nlohmann::json& json,
                                                            const std::string& file,
                                                            std::string& error);
std::optional<HomeDecorTable> ParseHomeDecorTable(const nlohmann::json& json,
                                                  const std::string& file, std::string& error);

std::vector<std::string> ValidateDailyQuestTypeTable(const DailyQuestTypeTable& types,
                                                     const std::string& file, const ArtLocator& art,
                                                     bool importArt = true);
// Every quest's type is in `types`, and every type is used by some day.
std::vector<std::string> ValidateDailyQuestTable(const DailyQuestTable& days,
                                                 const DailyQuestTypeTable& types,
                                                 const std::string& file);
std::vector<std::string> ValidateHomeDecorTable(const HomeDecorTable& rooms,
                                                const std::string& file, const ArtLocator& art,
                                                bool importArt = true);

}  // namespace hc::content
