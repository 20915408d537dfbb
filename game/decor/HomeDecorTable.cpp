/*
 * Loads the decoration table by reading the JSON, having the content parser check it, and copying
 * the parsed rooms into the game's own types.
 */
#include "game/decor/HomeDecorTable.h"

#include "engine/assets/DataAssets.h"
#include "engine/core/Log.h"
#include "game/content/TableFormat.h"

namespace hc::game {

std::optional<HomeDecorTable> HomeDecorTable::Load(const std::string& resourcePath) {
    std::optional<nlohmann::json> json = LoadJson(resourcePath);
    if (!json) return std::nullopt;
    std::string error;
    auto parsed = content::ParseHomeDecorTable(*json, resourcePath, error);
    if (!parsed) {
        if (!error.empty()) Log::Error(error);
        return std::nullopt;
    }
    HomeDecorTable table;
    for (const auto& r : parsed->listRoom) {
        HomeDecorRoom room;
        room.name = r.name;
        room.cover = r.cover;
        // Prices keep their order, because a price's position is the item index used by the shop
        // and the save record.
        for (int p : r.prices) room.items.push_back({p});
        table.listRoom.push_back(std::move(room));
    }
    return table;
}

}  // namespace hc::game
