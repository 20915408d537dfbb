// A level left in the middle: which of its hidden items were found, in the order they were
// found, and the order its cards showed in. Stored under the level's address followed by
// StoredKeys::kProgressSuffix as a JSON object, for example
//   {"items":["1","1","2"],"found":[2,0],"cards":["2","1"]}
// where `items` are the kinds of the level's hidden items in the level's own order (so a record
// made for other content is recognised), `found` are indices into `items`, and `cards` are the
// kinds of the card strip from left to right. Each find rewrites the whole record with one write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelProgressRecord.h"

namespace hc::game {

class LevelProgress {
public:
    static std::string Key(std::string_view levelAddress);
    static std::string ToJson(const LevelProgressRecord& record);
    // The record a stored text describes; nullopt with `why` filled in when it does not parse or
    // breaks the record's own rules (indices past `items`, a find listed twice, cards that are
    // not each kind once).
    static std::optional<LevelProgressRecord> FromJson(std::string_view text, std::string& why);

    static void Store(std::string_view levelAddress, const LevelProgressRecord& record);
    // The stored record of the level whose hidden items have the kinds `items`, or nullopt.
    // A record that cannot be read or was made for other items is deleted with a log line.
    static std::optional<LevelProgressRecord> Load(std::string_view levelAddress,
                                                   const std::vector<std::string>& items);
    static void Clear(std::string_view levelAddress);
};

}  // namespace hc::game
