/*
 * Saves the finds of an unfinished level as JSON text in the settings store and checks that text
 * strictly when it is read back. Store writes what ToJson makes; Load passes the stored text
 * through FromJson and then compares its items with those of the level as it is now. A record
 * failing either step is deleted, so a caller gets a record whose indices fit its level or none at
 * all. There is no state here beyond the store, and all access goes through the same key.
 */
#include "game/level/LevelProgress.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

namespace {
SettingsStore& Settings() {
    return Engine::Current().store();
}
}  // namespace

std::string LevelProgress::Key(std::string_view levelAddress) {
    return std::string(levelAddress) + StoredKeys::kProgressSuffix;
}

std::string LevelProgress::ToJson(const LevelProgressRecord& record) {
    nlohmann::json j;
    j["items"] = record.items;
    j["found"] = record.found;
    j["cards"] = record.cards;
    return j.dump();
}

std::optional<LevelProgressRecord> LevelProgress::FromJson(std::string_view text,
                                                           std::string& why) {
    // The last argument turns exceptions off: damaged text comes back as a discarded value, which
    // the next test catches.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "it is not a JSON object";
        return std::nullopt;
    }
    // A failure part way leaves `out` half filled, which does no harm because the whole record is
    // then abandoned.
    auto strings = [&](const char* name, std::vector<std::string>& out) {
        const auto it = j.find(name);
        if (it == j.end() || !it->is_array()) return false;
        for (const auto& v : *it) {
            if (!v.is_string()) return false;
            out.push_back(v.get<std::string>());
        }
        return true;
    };
    LevelProgressRecord r;
    if (!strings("items", r.items) || !strings("cards", r.cards)) {
        why = "its items or cards are not lists of kinds";
        return std::nullopt;
    }
    const auto found = j.find("found");
    if (found == j.end() || !found->is_array()) {
        why = "it has no list of finds";
        return std::nullopt;
    }
    std::set<int> seen;
    for (const auto& v : *found) {
        // The type is tested first because get would throw on a string. With three items, 0 to 2
        // pass and 3 is refused, so a caller can index its items without checking again.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 ||
            v.get<int64_t>() >= int64_t(r.items.size())) {
            why = "a find is not the index of one of its items";
            return std::nullopt;
        }
        const int i = int(v.get<int64_t>());
        if (!seen.insert(i).second) {
            why = "it lists a find twice";
            return std::nullopt;
        }
        r.found.push_back(i);
    }
    // Works on sorted copies so that `r` keeps its own order. Items 1, 1, 2 reduce to 1, 2; cards
    // 2, 1 sort to the same and pass, while cards 1, 1, 2 fail.
    std::vector<std::string> kinds = r.items, cards = r.cards;
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    std::sort(cards.begin(), cards.end());
    if (cards != kinds) {
        why = "its cards are not each of its kinds once";
        return std::nullopt;
    }
    return r;
}

void LevelProgress::Store(std::string_view levelAddress, const LevelProgressRecord& record) {
    Settings().SetString(Key(levelAddress), ToJson(record));
}

std::optional<LevelProgressRecord> LevelProgress::Load(std::string_view levelAddress,
                                                       const std::vector<std::string>& items) {
    const std::string key = Key(levelAddress);
    if (!Settings().HasKey(key)) return std::nullopt;
    std::string why;
    std::optional<LevelProgressRecord> r = FromJson(Settings().GetString(key, ""), why);
    // Order matters as well as content, since the finds are positions in this list: swapping two
    // items would mark the wrong ones found.
    if (r && r->items != items) {
        why = "the level's hidden items have changed since";
        r.reset();
    }
    if (!r) {
        Log::Warning("Progress: dropped the stored finds of " + std::string(levelAddress) + ": " +
                     why);
        Settings().DeleteKey(key);
    }
    return r;
}

void LevelProgress::Clear(std::string_view levelAddress) {
    Settings().DeleteKey(Key(levelAddress));
}

}  // namespace hc::game
