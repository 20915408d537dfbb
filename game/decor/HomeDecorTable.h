// The decoration table (resource Configs/HomeDecorTable): the rooms in the order they are
// decorated.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/decor/HomeDecorRoom.h"

namespace hc::game {

struct HomeDecorTable {
    std::vector<HomeDecorRoom> listRoom;
    const std::vector<HomeDecorRoom>& ListRoom() const { return listRoom; }

    // The table at a resource path; nullopt (logged by the reader) when it is missing or is not
    // a decoration table.
    static std::optional<HomeDecorTable> Load(const std::string& resourcePath);
};

}  // namespace hc::game
