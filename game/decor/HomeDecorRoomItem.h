// One decoration item of a room in the decoration table: what it costs to place.
#pragma once

namespace hc::game {

struct HomeDecorRoomItem {
    int price = 0;  // coins
    int Price() const { return price; }
};

}  // namespace hc::game
