// Reading, checking and writing the home screen's maps.
#include "game/content/MapFormat.h"

#include <algorithm>
#include <set>

#include "game/content/ContentFields.h"

namespace hc::content {

// Turns a home screen map, or the list of maps, between JSON and plain records and checks a map's
// content. Parsing deals only with structure: it stops at the first bad field, puts that into
// `error` and returns nullopt, so a caller never receives a half-filled record. Whether the values
// make sense is left to validation, which takes a parsed map and gathers its problems into one
// list. Writing goes the other way and checks nothing, so a map edited in memory should be
// validated before it is saved.
std::optional<MapContent> ParseMapContent(const nlohmann::json& json, const std::string& file,
                                          std::string& error) {
    if (!json.is_object()) {
        error = file + ": (file): should be an object, found " + DescribeJsonType(json);
        return std::nullopt;
    }
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    MapContent m;
    m.format = r.Int("format");
    m.name = r.String("name");
    if (r.ok()) {
        FieldReader b = r.Object("background");
        m.background = b.String("art");
        m.backgroundSize = ReadVec2Field(b, "size", m.backgroundSize, true);
    }
    if (r.ok()) m.levels = r.StringList("levels");
    const size_t n = r.ArraySize("tiles");
    for (size_t i = 0; i < n && r.ok(); ++i) {
        FieldReader e = r.Element("tiles", i);
        MapTile t;
        t.level = e.String("level");
        t.position = ReadVec2Field(e, "position", t.position, true);
        t.size = ReadVec2Field(e, "size", t.size);
        t.cover = e.String("cover");
        t.lockedColor = ReadColorField(e, "lockedColor", t.lockedColor);
        t.unlockedColor = ReadColorField(e, "unlockedColor", t.unlockedColor);
        if (e.ok()) {
            FieldReader rv = e.Object("reveal");
            t.reveal = ReadPlacedArt(rv);
        }
        // The tile is added even if one of its fields failed to read. That does no harm, because
        // the check after the loop drops the whole map.
        m.tiles.push_back(std::move(t));
    }
    if (!r.ok()) {
        error = FieldProblem(r.error(), file);
        return std::nullopt;
    }
    return m;
}

// Follows the same pattern as the map parser, but reads just the addresses; an empty list or a
// repeated address passes here.
std::optional<HomeMaps> ParseHomeMaps(const nlohmann::json& json, const std::string& file,
                                      std::string& error) {
    if (!json.is_object()) {
        error = file + ": (file): should be an object, found " + DescribeJsonType(json);
        return std::nullopt;
    }
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    HomeMaps h;
    h.maps = r.StringList("maps");
    if (!r.ok()) {
        error = FieldProblem(r.error(), file);
        return std::nullopt;
    }
    return h;
}

// Goes on after each problem, so one run reports everything. The parser accepts whatever integer
// `format` holds, which makes this the place where a version other than `kMapFormatVersion` is
// reported.
std::vector<std::string> ValidateMapContent(const MapContent& map, const std::string& file,
                                            const ArtLocator& art,
                                            const std::vector<std::string>& knownLevels,
                                            bool importArt) {
    ProblemList c(file, art, importArt);
    if (map.format != kMapFormatVersion)
        c.Problem("format", "is " + std::to_string(map.format) + ", this game reads " +
                                std::to_string(kMapFormatVersion));
    if (map.name.empty()) c.Problem("name", "is empty");
    c.Art("background.art", map.background);
    if (map.levels.empty()) c.Problem("levels", "a map needs levels");
    std::set<std::string> seen;
    for (size_t i = 0; i < map.levels.size(); ++i) {
        const std::string& l = map.levels[i];
        // insert() reports false for a name already in the set, so the later copy is the one
        // blamed: "1", "2", "1" gives a problem at index 2. A repeated name that is also unknown
        // gets both messages.
        if (!seen.insert(l).second)
            c.Problem(IndexedField("levels", i), "level \"" + l + "\" is listed twice");
        if (std::find(knownLevels.begin(), knownLevels.end(), l) == knownLevels.end())
            c.Problem(IndexedField("levels", i), "level \"" + l + "\" is not in the level list");
    }
    if (map.tiles.size() != map.levels.size())
        c.Problem("tiles", std::to_string(map.tiles.size()) + " cover tiles for " +
                               std::to_string(map.levels.size()) + " levels");
    for (size_t i = 0; i < map.tiles.size(); ++i) {
        const MapTile& t = map.tiles[i];
        const std::string where = IndexedField("tiles", i);
        // Tiles pair with levels by index, and a count mismatch above does not end the checks. The
        // bound keeps a surplus tile from reading past `levels`: with 3 levels and 4 tiles, the
        // tile at index 3 skips this comparison but still has its size, position and art checked.
        if (i < map.levels.size() && t.level != map.levels[i])
            c.Problem(where + ".level",
                      "is \"" + t.level + "\" where the levels list has \"" + map.levels[i] + "\"");
        // Written as a negation so that NaN, which fails every comparison, is reported along with
        // zero and negative sizes.
        if (!(t.size.x > 0 && t.size.y > 0)) c.Problem(where + ".size", "should be positive");
        // Half the screen each way from the centred origin. Only the tile's centre counts: x = 540
        // passes although half of the tile hangs over the edge, and x = 541 is reported.
        if (std::abs(t.position.x) > 540 || std::abs(t.position.y) > 960)
            c.Problem(where + ".position", "lies off the 1080 × 1920 screen");
        c.Art(where + ".cover", t.cover);
        c.Art(where + ".reveal.art", t.reveal.art);
    }
    return c.Take();
}

nlohmann::json MapContentToJson(const MapContent& map) {
    nlohmann::json j = nlohmann::json::object();
    j["format"] = map.format;
    j["name"] = map.name;
    j["background"] = {{"art", map.background},
                       {"size", {map.backgroundSize.x, map.backgroundSize.y}}};
    j["levels"] = map.levels;
    // Created up front so that a map without tiles still writes an empty array under the key.
    j["tiles"] = nlohmann::json::array();
    for (const MapTile& t : map.tiles) {
        nlohmann::json reveal = {{"art", t.reveal.art},
                                 {"position", {t.reveal.position.x, t.reveal.position.y}},
                                 {"scale", t.reveal.scale}};
        // Colours become hex text with two digits per channel, so a value can shift slightly when
        // saved: 0.72 × 255 = 183.6 has no exact step.
        j["tiles"].push_back({{"level", t.level},
                              {"position", {t.position.x, t.position.y}},
                              {"size", {t.size.x, t.size.y}},
                              {"cover", t.cover},
                              {"lockedColor", FormatHexColor(t.lockedColor)},
                              {"unlockedColor", FormatHexColor(t.unlockedColor)},
                              {"reveal", reveal}});
    }
    return j;
}

}  // namespace hc::content
