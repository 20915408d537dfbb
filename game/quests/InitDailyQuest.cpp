/*
 * Keeps the progress of today's quests in a small list in memory, mirrored to LocalStorage as
 * JSON. InitData loads that list and, when the local day has moved on, clears it with the points
 * and boxes and steps to the next day of the cycle, so it has to run before progress is counted.
 * HandleTask and ClaimQuest both write through SaveData, which stores the whole list and refreshes
 * the quest button. A claim also adds to the stored points and then has the board, if the scene
 * has one, check its reward boxes.
 */
#include "game/quests/InitDailyQuest.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/framework/LocalStorage.h"
#include "game/quests/DailyQuestBtn.h"
#include "game/quests/DailyQuestConfig.h"
#include "game/quests/DailyQuestUI.h"

namespace hc::game {

namespace {

// A decimal integer without sign or separators; 0 for anything else.
int64_t ParseStoredDate(const std::string& s) {
    int64_t v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // from_chars stops at the first character it cannot use, so "12a" would give 12 without the
    // end check; it also takes a minus sign, which the last test rejects.
    if (s.empty() || ec != std::errc() || p != end || v < 0) return 0;
    return v;
}

// The scene's own board and button; neither is made when a scene has none (the decoration scene).
template <class T>
T* InScene() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindObjectOfType<T>(true) : nullptr;
}

}  // namespace

void InitDailyQuest::OnCreate() {
    SingletonComponent<InitDailyQuest>::OnCreate();
    if (Instance() != this) return;  // a copy that came with a scene; it is on its way out
    KeepAcrossScenes();
}

std::string InitDailyQuest::ToJson(const std::vector<std::pair<DailyQuestType, int>>& data) {
    // The ordered form keeps members in insertion order, where plain json would sort them by name.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [type, value] : data) j[std::string(DailyQuestTypeName(type))] = value;
    return j.dump();
}

bool InitDailyQuest::FromJson(const std::string& text,
                              std::vector<std::pair<DailyQuestType, int>>& out) {
    out.clear();
    // With exceptions turned off, a broken text comes back as a discarded value instead of
    // throwing.
    const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    for (const auto& [name, value] : j.items()) {
        const auto type = ParseDailyQuestType(name);
        if (!type || !value.is_number_integer()) {
            Log::Warning(std::string(KeyName(LocalStorageKey::SaveGameQuestData)) + ": member '" +
                         name + "' is not a quest type with a whole number; it is left out");
            continue;
        }
        const int64_t v = value.get<int64_t>();
        if (v < InitDailyQuest::kClaimed || v > INT32_MAX) continue;
        bool seen = false;
        // Two names that parse to one type would make two entries; the first is kept, so that a
        // lookup has one answer.
        for (auto& entry : out)
            if (entry.first == *type) seen = true;
        if (!seen) out.emplace_back(*type, int(v));
    }
    return true;
}

void InitDailyQuest::LoadProgress() {
    const std::string stored = LocalStorage::GetString(LocalStorageKey::SaveGameQuestData);
    questData.clear();
    if (stored.empty() || FromJson(stored, questData)) return;
    questData.clear();
    if (stored != loggedBadValue_) {
        loggedBadValue_ = stored;
        Log::Error(std::string(KeyName(LocalStorageKey::SaveGameQuestData)) +
                   " does not hold a JSON object of quest progress; today's progress reads as "
                   "none");
    }
}

void InitDailyQuest::InitData() {
    const int64_t last =
        ParseStoredDate(LocalStorage::GetString(LocalStorageKey::SaveGameCurrentDate));
    const int day = LocalStorage::GetInt(LocalStorageKey::SaveGameDayIndex);
    DailyQuestConfig* config = DailyQuestConfig::Instance();
    const int days = config ? config->CountNumberDay() : 0;
    LoadProgress();
    const int64_t today = Engine::Current().clock().LocalMidnightUnix();
    // A missing or unreadable date was read as 0, so it counts as long past and the roll goes
    // ahead.
    if (last >= today) return;

    LocalStorage::SetString(LocalStorageKey::SaveGameCurrentDate, std::to_string(today));
    LocalStorage::SetString(LocalStorageKey::SaveGameQuestData, "");
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestPoint, 0);
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestReward, 0);
    // LoadProgress has just filled the list with the earlier day's counts; left there, the next
    // SaveData would write them back.
    questData.clear();
    // The first roll of all (0) yields day 1; a number past a shrunk table goes on from the day
    // it reads as.
    const int current = day < 1 ? 0 : DailyQuestConfig::DayOfCycle(day, days);
    // In a table of 7 days, day 3 leads to 4 and day 7 wraps to 1; with no days at all the result
    // is 1.
    const int next = current < days ? current + 1 : 1;
    LocalStorage::SetInt(LocalStorageKey::SaveGameDayIndex, next);
    Log::Info("Daily quests: a new day, day " + std::to_string(next) + " of " +
              std::to_string(days) + "; today's progress, points and reward boxes start at 0");
    if (DailyQuestBtn* btn = InScene<DailyQuestBtn>()) btn->ChangStatusNotify();
}

int InitDailyQuest::GetCurrentData(DailyQuestType type) const {
    for (const auto& [t, v] : questData)
        if (t == type) return v;
    return 0;
}

void InitDailyQuest::HandleTask(DailyQuestType type, int value) {
    DailyQuestConfig* config = DailyQuestConfig::Instance();
    if (!config || !config->CheckTodayHasKey(type)) return;
    const int c = GetCurrentData(type);
    // Counting on from −1 would give 0 and open the quest again.
    if (c == kClaimed) return;
    if (type == DailyQuestType::WinLevelTime) {
        int target = 0;
        for (const DailyQuestItem& q : config->GetQuestToday())
            if (q.type == type) target = q.target;
        // The value must lie below the target: with a target of 60, 59 counts and 60 does not.
        // Storing the target itself makes the quest ready, since IsReady asks for progress of at
        // least the target.
        if (value >= target) return;
        SaveData(type, target);
        return;
    }
    // For the other types the value is not used; each call counts one.
    SaveData(type, c + 1);
}

void InitDailyQuest::SaveData(DailyQuestType type, int value) {
    bool found = false;
    for (auto& [t, v] : questData)
        if (t == type) {
            v = value;
            found = true;
        }
    if (!found) questData.emplace_back(type, value);
    LocalStorage::SetString(LocalStorageKey::SaveGameQuestData, ToJson(questData));
    if (DailyQuestBtn* btn = InScene<DailyQuestBtn>()) btn->ChangStatusNotify();
}

void InitDailyQuest::ClaimQuest(DailyQuestType type, int point) {
    // Only a done quest is claimed, and only once: anything else would grant points for nothing.
    if (!IsReady(type)) return;
    // Marked before the points are added: from here on IsReady is false, so a repeated call adds
    // nothing.
    SaveData(type, kClaimed);
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestPoint,
                         LocalStorage::GetInt(LocalStorageKey::SaveGameQuestPoint) + point);
    if (DailyQuestUI* board = InScene<DailyQuestUI>()) board->CheckReward();
}

bool InitDailyQuest::IsReady(DailyQuestType type) const {
    const DailyQuestConfig* config = DailyQuestConfig::Instance();
    // Without a config no targets are known, so nothing is ready.
    if (!config) return false;
    const int c = GetCurrentData(type);
    if (c == kClaimed) return false;
    for (const DailyQuestItem& q : config->GetQuestToday())
        if (q.type == type && c >= q.target) return true;
    return false;
}

bool InitDailyQuest::AnyQuestReady() const {
    const DailyQuestConfig* config = DailyQuestConfig::Instance();
    if (!config) return false;
    for (const DailyQuestItem& q : config->GetQuestToday())
        if (IsReady(q.type)) return true;
    return false;
}

}  // namespace hc::game
