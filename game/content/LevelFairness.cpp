/*
 * Judges whether a level's hidden items can fairly be found: how much of each shows past what is
 * drawn over it, how large that part gets at the largest zoom, and whether copies of a kind sit
 * too close together. Pictures are treated as discs and nested backdrops as boxes, all brought
 * into painting units first so that different layers can be compared. CheckFairness takes the
 * figures from MeasureItems, which asks VisibleShare about each item, and turns those under the
 * limits into problem lines. Sampling uses a fixed grid, so the same level gives the same result
 * on each run.
 */
#include "game/content/LevelFairness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace hc::content {

namespace {

// That makes 400 points, of which about 314 fall inside the disc, so one point is worth roughly
// 0.3% of the share. A larger value is finer, but the work grows with its square.
constexpr int kGrid = 20;  // samples across the item's disc

struct Pic {
    Disc disc;
    int order = 0;
};

// A placed picture in painting units.
Pic InPainting(const LevelContent& level, const std::string& layer, const PlacedArt& p) {
    // The layer's scale applies to the position before its offset is added: with offset 100 and
    // scale 0.5, a picture at x 40 lies at 120. Rotation is ignored, as turning a disc about its
    // centre changes nothing.
    const LevelContent::Placement pl = level.LayerPlacement(layer);
    // The absolute value keeps the radius positive for a negative scale.
    const double w = kArtUnits * std::abs(double(p.scale)) * pl.scale;
    return {{pl.offset.x + pl.scale * p.position.x, pl.offset.y + pl.scale * p.position.y,
             kDiscRadius * w},
            p.sortingOrder};
}

std::string Number(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

double VisibleShare(const Disc& item, const std::vector<Disc>& over,
                    const std::vector<Box>& boxes) {
    // Also catches NaN; such an item counts as not visible at all.
    if (!(item.r > 0)) return 0;
    // Only what reaches the item's disc can cover it.
    std::vector<const Disc*> near;
    for (const Disc& d : over) {
        const double dx = d.x - item.x, dy = d.y - item.y, reach = d.r + item.r;
        if (d.r > 0 && dx * dx + dy * dy < reach * reach) near.push_back(&d);
    }
    int inside = 0, shown = 0;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            // Takes the middle of each grid square, so u and v run from -0.95 to 0.95 in steps of
            // 0.1, and points outside the unit circle are dropped.
            const double u = (i + 0.5) / kGrid * 2 - 1, v = (j + 0.5) / kGrid * 2 - 1;
            if (u * u + v * v > 1) continue;
            ++inside;
            const double x = item.x + u * item.r, y = item.y + v * item.r;
            bool covered = false;
            for (const Disc* d : near) {
                const double dx = x - d->x, dy = y - d->y;
                if (dx * dx + dy * dy < d->r * d->r) {
                    covered = true;
                    break;
                }
            }
            // Boxes are tried only for points no disc has covered, so a point under several
            // pictures still counts once.
            for (size_t b = 0; b < boxes.size() && !covered; ++b)
                covered = x > boxes[b].x0 && x < boxes[b].x1 && y > boxes[b].y0 && y < boxes[b].y1;
            shown += !covered;
        }
    return inside ? double(shown) / inside : 0;
}

// Coordinates have their origin at the painting's centre, so half the size is added first. The
// clamp puts anything beyond the edge into the nearest cell, including a point exactly on the far
// edge, which would otherwise land one column or row too far.
int SpreadCell(double x, double y) {
    const double half = kPaintingSize / 2;
    const int c =
        std::clamp(int((x + half) / kPaintingSize * kSpreadColumns), 0, kSpreadColumns - 1);
    const int r = std::clamp(int((y + half) / kPaintingSize * kSpreadRows), 0, kSpreadRows - 1);
    return r * kSpreadColumns + c;
}

// Counts hidden items, props and backdrops, one for each layer that has one.
int CountObjects(const LevelContent& level) {
    size_t n = level.items.size();
    for (const Layer& l : level.layers) n += l.props.size() + (l.backdrop ? 1 : 0);
    return int(n);
}

std::vector<ItemFairness> MeasureItems(const LevelContent& level) {
    std::vector<Pic> all;
    std::vector<std::pair<Box, int>> boxes;
    for (const Layer& l : level.layers) {
        for (const PlacedArt& p : l.props) all.push_back(InPainting(level, l.name, p));
        // A nested picture's backdrop is an opaque frame over everything drawn before it.
        if (l.backdrop && (!l.parent.empty() || l.scale != 1.f)) {
            const LevelContent::Placement pl = level.LayerPlacement(l.name);
            const double hw = pl.scale * l.backdrop->size.x / 2,
                         hh = pl.scale * l.backdrop->size.y / 2;
            boxes.push_back(
                {{pl.offset.x - hw, pl.offset.y - hh, pl.offset.x + hw, pl.offset.y + hh},
                 l.backdrop->sortingOrder});
        }
    }
    for (const HiddenItem& it : level.items) all.push_back(InPainting(level, it.layer, it.placed));
    std::vector<ItemFairness> out;
    // Items were appended after all the props, so items[i] is all[propCount + i]. The lookups
    // below depend on that order.
    const size_t propCount = all.size() - level.items.size();
    for (size_t i = 0; i < level.items.size(); ++i) {
        const Pic me = all[propCount + i];
        std::vector<Disc> over;
        // Other items can cover this one as well as props. Only a strictly higher sorting order
        // counts as above, so pictures of equal order do not cover each other.
        for (size_t k = 0; k < all.size(); ++k)
            if (k != propCount + i && all[k].order > me.order) over.push_back(all[k].disc);
        std::vector<Box> above;
        for (const auto& [b, order] : boxes)
            if (order > me.order) above.push_back(b);
        ItemFairness f;
        f.index = i;
        f.name = level.items[i].name;
        f.size = me.disc.r / kDiscRadius;
        f.visibleShare = VisibleShare(me.disc, over, above);
        const double r = me.disc.r * double(level.scaleLimit);
        // The side of a square with the same area as the visible part. With radius 50 at full zoom
        // and half of it showing, the area is about 3927 and the result about 62.7.
        f.fingerSize = std::sqrt(f.visibleShare * 3.14159265358979 * r * r);
        out.push_back(f);
    }
    return out;
}

std::vector<std::string> CheckFairness(const LevelContent& level, const std::string& file) {
    std::vector<std::string> problems;
    const std::vector<ItemFairness> items = MeasureItems(level);
    // Keyed by kind and cell, holding the first item found there.
    std::map<std::pair<std::string, int>, size_t> cells;
    for (const ItemFairness& f : items) {
        const std::string where =
            file + ": items[" + std::to_string(f.index) + "] (kind \"" + f.name + "\"): ";
        if (f.visibleShare < kMinVisibleShare)
            problems.push_back(where + "only " + Number(100 * f.visibleShare, 0) +
                               "% shows past the pictures over it (at least " +
                               Number(100 * kMinVisibleShare, 0) + "% should)");
        if (f.fingerSize < kMinFingerSize)
            problems.push_back(where + "its visible part is " + Number(f.fingerSize, 0) +
                               " units across at the largest zoom, under the finger size " +
                               Number(kMinFingerSize, 0));
        const HiddenItem& it = level.items[f.index];
        const LevelContent::Placement pl = level.LayerPlacement(it.layer);
        const int cell = SpreadCell(pl.offset.x + pl.scale * it.placed.position.x,
                                    pl.offset.y + pl.scale * it.placed.position.y);
        // Different kinds may share a cell. If items 2, 5 and 7 are of one kind in one cell, 5 and
        // 7 are each reported, both against items[2].
        auto [at, fresh] = cells.emplace(std::make_pair(f.name, cell), f.index);
        if (!fresh)
            problems.push_back(where + "shares its tenth of the painting with items[" +
                               std::to_string(at->second) + "] of the same kind");
    }
    return problems;
}

}  // namespace hc::content
