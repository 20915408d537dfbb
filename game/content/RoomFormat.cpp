// Reading, checking and writing room content.
#include "game/content/RoomFormat.h"

#include "game/content/ContentFields.h"

namespace hc::content {

// Turns a room between JSON and plain records and checks its content. The parser reads structure
// only and returns either a complete room or nullopt with the first problem in `error`. Validation
// then takes the parsed room and collects what is wrong with its values, such as items outside the
// picture or a shop icon count that differs from the item count. The writer nests and names its
// fields the way the parser reads them, so a key changed in one has to change in the other.
std::optional<RoomContent> ParseRoomContent(const nlohmann::json& json, const std::string& file,
                                            std::string& error) {
    if (!json.is_object()) {
        error = file + ": (file): should be an object, found " + DescribeJsonType(json);
        return std::nullopt;
    }
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    RoomContent room;
    room.format = r.Int("format");
    room.theme = r.StringOr("theme", "");
    room.size = ReadVec2Field(r, "size", room.size, true);
    room.backgroundColor = ReadColorField(r, "backgroundColor", room.backgroundColor);
    room.backdrop = r.String("backdrop");
    if (r.ok()) {
        FieldReader b = r.Object("bounds");
        room.bounds = {b.Float("minX"), b.Float("maxX"), b.Float("minY"), b.Float("maxY")};
    }
    room.furniture = ReadPlacedArtList(r, "furniture");
    const size_t n = r.ArraySize("items");
    for (size_t i = 0; i < n && r.ok(); ++i) {
        FieldReader e = r.Element("items", i);
        RoomItem item;
        item.name = e.StringOr("name", "");
        item.placed = ReadPlacedArt(e);
        if (e.Has("unplaced")) {
            FieldReader u = e.Object("unplaced");
            item.unplaced.tint = ReadColorField(u, "tint", item.unplaced.tint);
            item.unplaced.silhouette = u.BoolOr("silhouette", true);
        }
        room.items.push_back(std::move(item));
    }
    if (r.ok()) room.itemCovers = r.StringList("itemCovers");
    if (!r.ok()) {
        error = FieldProblem(r.error(), file);
        return std::nullopt;
    }
    return room;
}

// Reports each problem and carries on, so later checks run even when earlier ones failed and must
// not rely on them. An unexpected `format` is caught here, since the parser takes any integer.
std::vector<std::string> ValidateRoomContent(const RoomContent& room, const std::string& file,
                                             const ArtLocator& art, bool importArt) {
    ProblemList c(file, art, importArt);
    if (room.format != kRoomFormatVersion)
        c.Problem("format", "is " + std::to_string(room.format) + ", this game reads " +
                                std::to_string(kRoomFormatVersion));
    // The negated test also catches NaN, which a plain `<= 0` would let through.
    if (!(room.size.x > 0 && room.size.y > 0)) c.Problem("size", "should be positive");
    c.Art("backdrop", room.backdrop);
    const RoomBounds& b = room.bounds;
    // Equal limits pass, so a room may have no range at all along an axis.
    if (b.minX > b.maxX || b.minY > b.maxY) c.Problem("bounds", "minimum above maximum");
    for (size_t i = 0; i < room.furniture.size(); ++i)
        c.Art(IndexedField("furniture", i) + ".art", room.furniture[i].art);
    if (room.items.empty()) c.Problem("items", "a room needs decoration items");
    for (size_t i = 0; i < room.items.size(); ++i) {
        const RoomItem& it = room.items[i];
        const std::string where = IndexedField("items", i);
        c.Art(where + ".art", it.placed.art);
        // Positions are measured from the picture's centre, so half the size is the limit: in a
        // room 1000 wide, x may run from −500 to 500. The item's own extent is not considered, and
        // an item may overlap the edge.
        if (std::abs(it.placed.position.x) > room.size.x / 2 ||
            std::abs(it.placed.position.y) > room.size.y / 2)
            c.Problem(where + ".position", "lies outside the room picture");
        // Both ends are excluded: alpha 0 would make the unplaced item invisible, and alpha 1
        // would make it solid. An alpha byte of 80 in hex, 128 / 255 or about 0.5, passes.
        if (it.unplaced.tint.a <= 0 || it.unplaced.tint.a >= 1)
            c.Problem(where + ".unplaced.tint",
                      "should be see-through but visible (alpha between 0 and 1)");
    }
    // Icons match items by count alone here; the loop below still checks each icon's art when the
    // counts differ.
    if (room.itemCovers.size() != room.items.size())
        c.Problem("itemCovers", std::to_string(room.itemCovers.size()) + " shop icons for " +
                                    std::to_string(room.items.size()) + " items");
    for (size_t i = 0; i < room.itemCovers.size(); ++i)
        c.Art(IndexedField("itemCovers", i), room.itemCovers[i]);
    return c.Take();
}

namespace {
// Leaves out values equal to the `PlacedArt` defaults to keep files short: a scale of 1.5 is
// written, a scale of 1 is not. The constants tested here must stay in step with those defaults,
// or an omitted value would come back as a different one.
nlohmann::json PlacedJson(const PlacedArt& p) {
    nlohmann::json j = {{"art", p.art}, {"position", {p.position.x, p.position.y}}};
    if (p.scale != 1) j["scale"] = p.scale;
    if (p.rotation != 0) j["rotation"] = p.rotation;
    if (!(p.tint == Color{1, 1, 1, 1})) j["tint"] = FormatHexColor(p.tint);
    if (p.sortingOrder != 0) j["sortingOrder"] = p.sortingOrder;
    return j;
}
}  // namespace

nlohmann::json RoomContentToJson(const RoomContent& room) {
    nlohmann::json j = nlohmann::json::object();
    j["format"] = room.format;
    j["theme"] = room.theme;
    j["size"] = {room.size.x, room.size.y};
    j["backgroundColor"] = FormatHexColor(room.backgroundColor);
    j["backdrop"] = room.backdrop;
    j["bounds"] = {{"minX", room.bounds.minX},
                   {"maxX", room.bounds.maxX},
                   {"minY", room.bounds.minY},
                   {"maxY", room.bounds.maxY}};
    j["furniture"] = nlohmann::json::array();
    for (const PlacedArt& p : room.furniture) j["furniture"].push_back(PlacedJson(p));
    j["items"] = nlohmann::json::array();
    for (const RoomItem& it : room.items) {
        nlohmann::json e = {{"name", it.name}};
        // Merges the placement into the item's own object instead of nesting it, because the
        // parser reads the name and the placement from the same element. update() overwrites equal
        // keys, so `PlacedJson` must not start using "name" or "unplaced".
        e.update(PlacedJson(it.placed));
        // Unlike the placement fields, both values are written even when they equal their
        // defaults.
        e["unplaced"] = {{"tint", FormatHexColor(it.unplaced.tint)},
                         {"silhouette", it.unplaced.silhouette}};
        j["items"].push_back(std::move(e));
    }
    j["itemCovers"] = room.itemCovers;
    return j;
}

}  // namespace hc::content
