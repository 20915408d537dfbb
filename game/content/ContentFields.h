// Shared pieces of the room, map, table and sound formats: reading positions, colours and placed
// pictures with the engine's field reader, and a collector of problems that checks each art
// reference once. Problems read "<file>: <field>: <what is wrong>".
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/DataAssets.h"
#include "game/content/LevelFormat.h"

namespace hc::content {

// FieldReader's "<file>: <field> <message>" as a problem line "<file>: <field>: <message>".
std::string FieldProblem(const std::string& error, const std::string& file);

Vec2 ReadVec2Field(FieldReader& r, std::string_view key, Vec2 fallback, bool required = false);
Color ReadColorField(FieldReader& r, std::string_view key, Color fallback);
// {"art", "position", "scale", "rotation", "tint", "sortingOrder"}, as levels place pictures.
PlacedArt ReadPlacedArt(FieldReader& r);
std::vector<PlacedArt> ReadPlacedArtList(FieldReader& r, std::string_view key);

std::string IndexedField(std::string_view key, size_t i);

class ProblemList {
public:
    ProblemList(std::string file, const ArtLocator& art, bool importArt)
        : file_(std::move(file)), art_(art), importArt_(importArt) {}

    void Problem(const std::string& field, const std::string& what);
    // The reference resolves, the file exists and (with importArt) loads as SVG or PNG.
    void Art(const std::string& field, const std::string& ref);

    const std::string& file() const { return file_; }
    std::vector<std::string> Take() { return std::move(problems_); }

private:
    std::string file_;
    const ArtLocator& art_;
    bool importArt_;
    std::vector<std::string> problems_;
    std::map<std::string, std::string> seen_;
};

}  // namespace hc::content
