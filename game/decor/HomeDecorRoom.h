// One room of the decoration table: its display name, the picture of the finished room shown on
// the completion panel, and its decoration items in item index order.
#pragma once

#include <string>
#include <vector>

#include "game/decor/HomeDecorRoomItem.h"

namespace hc::game {

struct HomeDecorRoom {
    std::string name;
    std::string cover;  // art reference of the finished room
    std::vector<HomeDecorRoomItem> items;

    const std::string& Name() const { return name; }
    const std::string& Cover() const { return cover; }
    const std::vector<HomeDecorRoomItem>& Items() const { return items; }
};

}  // namespace hc::game
