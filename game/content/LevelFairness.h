// Whether a level's hidden items are fair to find: how much of each item shows past the
// pictures drawn over it, how large that visible part is on screen at the level's deepest zoom,
// and whether copies of one kind are spread across the painting. The generator lays items out
// against these same numbers and the content checker reports any item that falls short.
//
// Pictures are measured as discs: an emoji fills its 36-unit box roughly as a disc, so a picture
// of width w is taken as a disc of radius kDiscRadius·w around its position. Rotation is ignored.
#pragma once

#include <string>
#include <vector>

#include "game/content/LevelFormat.h"

namespace hc::content {

// The art width every placed picture's scale multiplies: the emoji view box.
inline constexpr double kArtUnits = 36;
inline constexpr double kDiscRadius = 0.45;  // of the picture's width
// At least this share of an item's disc is not covered by pictures drawn above it.
inline constexpr double kMinVisibleShare = 0.6;
// At the level's largest zoom an item's visible part covers at least a square this wide, in
// units of the 1024-unit-wide screen (about a fingertip on a phone held upright).
inline constexpr double kMinFingerSize = 100;
// The painting's cells for spreading copies: 5 columns by 2 rows, a tenth of the painting each.
inline constexpr int kSpreadColumns = 5, kSpreadRows = 2;

struct Disc {
    double x = 0, y = 0, r = 0;
};
// An opaque rectangle drawn over items (a nested picture's framed backdrop).
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The share of `item` that no disc or box covers, sampled on a fixed grid (deterministic).
double VisibleShare(const Disc& item, const std::vector<Disc>& over,
                    const std::vector<Box>& boxes = {});
// Which tenth of the painting a painting point lies in (0 … 9).
int SpreadCell(double x, double y);

struct ItemFairness {
    size_t index = 0;  // into items
    std::string name;  // the item's kind
    double size = 0;   // width in painting units
    double visibleShare = 0;
    double fingerSize = 0;  // side of the square of its visible area on screen at scaleLimit
};

// Every placed picture of the level: backdrops, props and items (quest spots are not counted:
// they show only while a quest runs).
int CountObjects(const LevelContent& level);
std::vector<ItemFairness> MeasureItems(const LevelContent& level);
// "<file>: items[i]: ..." for every item that shows too little, is too small to tap at the
// largest zoom, or shares its tenth of the painting with another copy of its kind.
std::vector<std::string> CheckFairness(const LevelContent& level, const std::string& file);

}  // namespace hc::content
