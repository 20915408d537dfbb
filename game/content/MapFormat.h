// The home screen's maps: maps/Home.json lists the maps in play order by address; each map
// (address Map<N>, maps/Map<N>.json) has its levels, one cover tile and one reveal piece per
// level, and a background picture. content/README.md describes the files.
//
// Map units: canvas units of the 1080 × 1920 portrait reference, origin at the screen's centre,
// y up. The background is wider than the screen because the home backdrop pans sideways.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/content/LevelFormat.h"

namespace hc::content {

inline constexpr int kMapFormatVersion = 1;

// The cover tile of one level: drawn over the map until the level is completed.
struct MapTile {
    std::string level;  // the level's asset name, "1"…
    Vec2 position{0, 0};
    Vec2 size{240, 240};
    std::string cover;  // the tile's picture (itemImage)
    Color lockedColor{0.72f, 0.74f, 0.78f, 1};
    Color unlockedColor{1, 0.96f, 0.9f, 1};
    PlacedArt reveal;  // shown on the map once the level has just been completed
};

struct MapContent {
    int format = kMapFormatVersion;
    std::string name;
    std::string background;
    Vec2 backgroundSize{3240, 1920};
    std::vector<std::string> levels;  // in play order
    std::vector<MapTile> tiles;       // one per level, same order
};

struct HomeMaps {
    std::vector<std::string> maps;  // addresses, in play order
};

std::optional<MapContent> ParseMapContent(const nlohmann::json& json, const std::string& file,
                                          std::string& error);
std::optional<HomeMaps> ParseHomeMaps(const nlohmann::json& json, const std::string& file,
                                      std::string& error);
// `knownLevels`: the level list's asset names; a map naming another level is a problem.
std::vector<std::string> ValidateMapContent(const MapContent& map, const std::string& file,
                                            const ArtLocator& art,
                                            const std::vector<std::string>& knownLevels,
                                            bool importArt = true);
nlohmann::json MapContentToJson(const MapContent& map);

}  // namespace hc::content
