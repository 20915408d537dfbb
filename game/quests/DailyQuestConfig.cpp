/*
 * Loads the two quest tables when the component is created and answers questions about them from
 * memory. Authored type names are turned into enumerators during loading, and a record with an
 * unknown name is logged and dropped while the rest of the table is kept. Today's quests come from
 * the stored day number, read afresh at each call and wrapped into the cycle.
 */
#include "game/quests/DailyQuestConfig.h"

#include "engine/assets/DataAssets.h"
#include "engine/core/Log.h"
#include "game/content/TableFormat.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

namespace {

// Callers get a reference, so the empty list has to outlive the call.
const std::vector<DailyQuestItem>& NoQuests() {
    static const std::vector<DailyQuestItem> none;
    return none;
}

std::shared_ptr<DailyQuestTable> LoadDayTable() {
    auto json = LoadJson(DailyQuestConfig::kTablePath);
    if (!json) return nullptr;
    std::string error;
    auto parsed = content::ParseDailyQuestTable(*json, DailyQuestConfig::kTablePath, error);
    if (!parsed) {
        Log::Error(error);
        return nullptr;
    }
    auto table = std::make_shared<DailyQuestTable>();
    for (const content::QuestDay& d : parsed->listDay) {
        DailyQuest day;
        day.name = d.name;
        for (const content::QuestRecord& q : d.items) {
            const auto type = ParseDailyQuestType(q.type);
            if (!type) {
                Log::Error(std::string(DailyQuestConfig::kTablePath) + ": day '" + d.name +
                           "' lists the unknown quest type '" + q.type +
                           "'; that quest is left out");
                continue;
            }
            day.items.push_back({q.point, q.target, *type});
        }
        // A day is kept even when its quests were all dropped, because its position in the list is
        // its day number.
        table->listDay.push_back(std::move(day));
    }
    return table;
}

std::shared_ptr<DailyQuestTypeTable> LoadTypeTable() {
    auto json = LoadJson(DailyQuestConfig::kTypeTablePath);
    if (!json) return nullptr;
    std::string error;
    auto parsed = content::ParseDailyQuestTypeTable(*json, DailyQuestConfig::kTypeTablePath, error);
    if (!parsed) {
        Log::Error(error);
        return nullptr;
    }
    const auto art = content::ArtLocator::ForContent(ResourcesRoot().parent_path());
    auto table = std::make_shared<DailyQuestTypeTable>();
    for (const content::QuestTypeRecord& r : parsed->listType) {
        const auto type = ParseDailyQuestType(r.type);
        if (!type) {
            Log::Error(std::string(DailyQuestConfig::kTypeTablePath) + ": unknown quest type '" +
                       r.type + "' is left out");
            continue;
        }
        DailyQuestTypeItem item;
        item.type = *type;
        item.isItemCollect = r.isItemCollect;
        item.desc1 = r.desc1;
        item.desc2 = r.desc2;
        item.iconPosX = r.iconPosX;
        // An icon that cannot be resolved costs only the picture; the entry itself stays in the
        // table.
        if (!r.icon.empty()) {
            if (auto path = art.Resolve(r.icon))
                item.icon = Sprite::FromFile(*path, r.icon);
            else
                Log::Error(std::string(DailyQuestConfig::kTypeTablePath) + ": the icon '" + r.icon +
                           "' of " + r.type + " is not a content picture");
        }
        table->listType.push_back(std::move(item));
    }
    return table;
}

}  // namespace

void DailyQuestConfig::OnCreate() {
    SingletonComponent<DailyQuestConfig>::OnCreate();
    LoadData();
}

// Replaces both tables, so references handed out earlier by the queries must not be kept across a
// reload. One table failing does not stop the other from loading.
void DailyQuestConfig::LoadData() {
    allDailyQuest = LoadDayTable();
    if (!allDailyQuest) Log::Error("DailyQuestTable not exist!");
    allTypeConfig = LoadTypeTable();
    if (!allTypeConfig) Log::Error("DailyQuestTypeTable not exist!");
}

int DailyQuestConfig::CountNumberDay() const {
    return allDailyQuest ? int(allDailyQuest->listDay.size()) : 0;
}

// Days count from 1, hence the shift before and after the remainder: in a 7-day cycle, 7 stays 7,
// 8 becomes 1 and 9 gives (9 - 1) % 7 + 1 = 2.
int DailyQuestConfig::DayOfCycle(int storedDay, int days) {
    if (days <= 0) return 0;
    if (storedDay < 1) return 1;
    return (storedDay - 1) % days + 1;
}

const std::vector<DailyQuestItem>& DailyQuestConfig::GetQuestToday() const {
    const int day =
        DayOfCycle(LocalStorage::GetInt(LocalStorageKey::SaveGameDayIndex), CountNumberDay());
    // A missing or empty table gives day 0, so this return also guards the table access below.
    if (day < 1) return NoQuests();
    return allDailyQuest->listDay[size_t(day - 1)].items;
}

bool DailyQuestConfig::CheckTodayHasKey(DailyQuestType checkType) const {
    for (const DailyQuestItem& q : GetQuestToday())
        if (q.type == checkType) return true;
    return false;
}

// The fallback record is static because a reference is returned. Its type field holds the default
// FindBalloon, so that field does not tell whether the entry was found.
const DailyQuestTypeItem& DailyQuestConfig::GetConfigDailyQuestType(DailyQuestType findType) const {
    static const DailyQuestTypeItem empty{};
    if (!allTypeConfig) return empty;
    for (const DailyQuestTypeItem& t : allTypeConfig->listType)
        if (t.type == findType) return t;
    return empty;
}

}  // namespace hc::game
