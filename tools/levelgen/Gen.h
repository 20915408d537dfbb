// levelgen's pieces: themes (palettes, prop pools, the flat backdrop shapes) and the layout that
// turns a recipe into a level's content file. Everything is drawn from one seeded hc::Random and
// only +, −, ×, ÷ and square roots, and every number written is rounded, so the same recipe
// gives the same bytes on every machine.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/content/LevelFairness.h"

namespace levelgen {

using Json = nlohmann::ordered_json;

// A region where props are set down. Standing props rest their bottom on a line (shelves,
// counters, the ground at some depth); floating ones (clouds, fish, stars) fill a box.
struct Region {
    std::string layer;
    double x0, x1, y0, y1;    // painting units, y up; standing props use y0..y1 as their base line
    double minSize, maxSize;  // prop sizes in painting units
    int count;
    std::vector<std::string> pool;
    bool standing = true;
    bool perspective = false;  // sizes shrink towards y1 (farther away)
    bool host = true;          // items may hide on these props
    // A region of little scenes: `count` anchors, each with `perCluster` things of one story
    // around its foot and on it. A story is an anchor's code followed by its things.
    int perCluster = 0;
    std::vector<std::vector<std::string>> stories;

    Region(std::string layer_, double x0_, double x1_, double y0_, double y1_, double minSize_,
           double maxSize_, int count_, std::vector<std::string> pool_, bool standing_ = true,
           bool perspective_ = false, bool host_ = true)
        : layer(std::move(layer_)),
          x0(x0_),
          x1(x1_),
          y0(y0_),
          y1(y1_),
          minSize(minSize_),
          maxSize(maxSize_),
          count(count_),
          pool(std::move(pool_)),
          standing(standing_),
          perspective(perspective_),
          host(host_) {}
};

// One backdrop picture: SVG elements in a 1024 × 1024 frame (y down, as SVG is).
struct BackdropPart {
    std::string layer;
    std::string elements;
};

struct Scene {
    std::string backgroundColor;
    std::vector<BackdropPart> backdrops;  // in drawing order: sky, far, ground, front
    std::vector<Region> regions;
};

// Draws the theme's backdrop and lays out its regions; `rng` is the level's random source.
// `density` multiplies every region's count (the clutter of the level).
Scene BuildScene(const std::string& theme, hc::Random& rng, double density);

// An emoji's look, for choosing look-alikes: its mean colour (0..1) and how much of its box it
// fills. Read once per file from the emoji folder; a file that cannot be read looks grey.
struct ArtLook {
    double r = 0.5, g = 0.5, b = 0.5, fill = 0.5;
};
ArtLook LookOf(const std::string& emojiDir, const std::string& code);
bool KnownTheme(const std::string& theme);

// Numbers as they are written: rounded to a fixed number of decimals.
double Round(double v, int decimals);
std::string Int(double v);  // an SVG coordinate: nearest integer, as text

// The generator: recipe in, files out (relative path -> bytes).
struct Output {
    std::map<std::string, std::string> files;
    std::vector<std::string> errors;
};
void GenerateLevel(const Json& recipe, const std::string& emojiDir, Output& out);
void GenerateSpecial(const Json& recipe, const std::string& emojiDir, Output& out);
void GenerateLevelList(const std::vector<Json>& recipes, const Json* special, Output& out);

// The project's JSON layout: objects of plain values on one line, everything else indented.
std::string WriteJson(const Json& j);

}  // namespace levelgen
