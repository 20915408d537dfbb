// What a level left in the middle keeps (see LevelProgress.h): the kinds of its hidden items in
// the level's order, the indices of those found in the order found, and the cards' kinds from
// left to right.
#pragma once

#include <string>
#include <vector>

namespace hc::game {

struct LevelProgressRecord {
    std::vector<std::string> items;
    std::vector<int> found;
    std::vector<std::string> cards;

    bool operator==(const LevelProgressRecord&) const = default;
};

}  // namespace hc::game
