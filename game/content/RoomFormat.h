// The room content format (address Room<N>, rooms/Room<N>.json): a room picture made of a
// backdrop and fixed furniture, the decoration items the player buys in their unplaced and placed
// looks, and the shop icon of every item. content/README.md describes the file.
//
// Room units: the room picture is `size` wide and high at scale 1, centred on the room view's
// origin, y up; pictures are placed as in levels (scale = room units per art unit).
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/content/LevelFormat.h"

namespace hc::content {

inline constexpr int kRoomFormatVersion = 1;

// How an item looks before it is bought: its silhouette (or the picture itself) in `tint`.
// Bought, it is the picture untinted: white, alpha 1.
struct UnplacedLook {
    Color tint{1, 1, 1, 0.45f};
    bool silhouette = true;
};

struct RoomItem {
    std::string name;  // a label for designers and logs, e.g. "Bed"
    PlacedArt placed;  // the picture and where it goes
    UnplacedLook unplaced;
};

// The pan-limit plane at scale 1.
struct RoomBounds {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

struct RoomContent {
    int format = kRoomFormatVersion;
    std::string theme;
    Vec2 size{1080, 1920};
    Color backgroundColor{1, 1, 1, 1};
    std::string backdrop;  // art filling `size`
    RoomBounds bounds;
    std::vector<PlacedArt> furniture;     // always shown, under and around the items
    std::vector<RoomItem> items;          // item index = position in this list
    std::vector<std::string> itemCovers;  // shop icon by item index
};

std::optional<RoomContent> ParseRoomContent(const nlohmann::json& json, const std::string& file,
                                            std::string& error);
std::vector<std::string> ValidateRoomContent(const RoomContent& room, const std::string& file,
                                             const ArtLocator& art, bool importArt = true);
nlohmann::json RoomContentToJson(const RoomContent& room);

}  // namespace hc::content
