/*
 * Builds and cuts the flat geometry of UI graphics: quads, rounded rectangles and partial fills. A
 * fill starts as convex pieces of the unit square from FillRegions, which MapRegions stretches
 * over the real rectangle and ClipTriangles then uses to cut a triangle list, fanning each clipped
 * polygon back into triangles. Regions must be convex and counter-clockwise with y pointing up,
 * since the clipper takes the left of every edge as inside. The functions share no state.
 */
#include "engine/ui/Geometry.h"

#include <algorithm>
#include <cmath>

namespace hc::ui {
namespace {

UiVertex LerpVertex(const UiVertex& a, const UiVertex& b, float t) {
    return {a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t, Lerp(a.color, b.color, t)};
}

// Positive when `b` points counter-clockwise from `a`; the clipper's inside test and the sign of
// PolygonArea rest on this.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

constexpr float kPi = 3.14159265358979f;

// Casts a ray from the centre of the unit square and returns where it leaves. The nearer of the
// vertical and horizontal sides wins: at 45° both give t ≈ 0.707 and the hit is the corner (1, 1).
// A component near zero is skipped to avoid the division, and the other one then sets t.
Vec2 SquareHit(float degrees) {
    const float r = degrees * kPi / 180.f;
    const Vec2 d{std::cos(r), std::sin(r)};
    float t = 1e9f;
    if (std::fabs(d.x) > 1e-7f) t = std::min(t, 0.5f / std::fabs(d.x));
    if (std::fabs(d.y) > 1e-7f) t = std::min(t, 0.5f / std::fabs(d.y));
    return Vec2(0.5f) + d * t;
}

float StartAngle(FillOrigin o) {
    switch (o) {
        case FillOrigin::Right:
            return 0;
        case FillOrigin::Top:
            return 90;
        case FillOrigin::Left:
            return 180;
        case FillOrigin::Bottom:
            return 270;
    }
    return 90;
}

// A wedge of at most 90° between angles lo < hi (degrees, counter-clockwise).
ConvexRegion Wedge(float lo, float hi) {
    // The square's corners inside the span must become vertices, or the straight line from lo to
    // hi would cut them off. From 0° to 90° the points are the centre, (1, 0.5), (1, 1) and (0.5,
    // 1).
    ConvexRegion poly{Vec2(0.5f), SquareHit(lo)};
    const float span = hi - lo;
    for (float corner : {45.f, 135.f, 225.f, 315.f}) {
        // The angle from lo to the corner, brought into 0 to 360 because lo can be negative or
        // above the corner. The small margins below drop corners that coincide with lo or hi,
        // whose points are added anyway.
        float rel = std::fmod(corner - lo, 360.f);
        if (rel < 0) rel += 360.f;
        if (rel > 1e-4f && rel < span - 1e-4f) poly.push_back(SquareHit(corner));
    }
    poly.push_back(SquareHit(hi));
    return poly;
}

}  // namespace

// Cuts the subject by one region edge at a time, each pass feeding its result to the next. An
// empty region leaves the subject whole, and a result with fewer than three vertices comes back
// empty.
Polygon ClipConvex(const Polygon& subject, std::span<const Vec2> region) {
    Polygon out = subject;
    const size_t n = region.size();
    for (size_t i = 0; i < n && !out.empty(); ++i) {
        const Vec2 a = region[i], b = region[(i + 1) % n];
        const Vec2 edge = b - a;
        auto side = [&](const UiVertex& v) { return Cross(edge, v.pos - a); };  // >= 0 inside
        Polygon in = std::move(out);
        out.clear();
        for (size_t j = 0; j < in.size(); ++j) {
            const UiVertex& cur = in[j];
            const UiVertex& next = in[(j + 1) % in.size()];
            const float sc = side(cur), sn = side(next);
            if (sc >= 0) out.push_back(cur);
            // The edge crosses the line, so sc and sn lie on different sides and the divisor
            // cannot be zero. With sc = 3 and sn = -1 the new vertex sits at t = 0.75, its uv and
            // colour blended to match.
            if ((sc >= 0) != (sn >= 0)) out.push_back(LerpVertex(cur, next, sc / (sc - sn)));
        }
    }
    if (out.size() < 3) out.clear();
    return out;
}

std::vector<ConvexRegion> FillRegions(FillMethod method, FillOrigin origin, bool clockwise,
                                      float amount) {
    // Written this way so that NaN also yields no pieces.
    if (!(amount > 0)) return {};
    amount = std::min(amount, 1.f);
    auto box = [](float x0, float y0, float x1, float y1) {
        return ConvexRegion{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    if (amount >= 1) return {box(0, 0, 1, 1)};
    switch (method) {
        case FillMethod::Horizontal:
            return {origin == FillOrigin::Right ? box(1 - amount, 0, 1, 1) : box(0, 0, amount, 1)};
        case FillMethod::Vertical:
            return {origin == FillOrigin::Top ? box(0, 1 - amount, 1, 1) : box(0, 0, 1, amount)};
        case FillMethod::Radial360: {
            const float sweep = amount * 360.f;
            const float start = StartAngle(origin);
            // Pieces are built counter-clockwise whatever the fill direction; a clockwise fill
            // just starts lower. A quarter from the top, clockwise, runs from 0° to 90°, the upper
            // right.
            const float lo = clockwise ? start - sweep : start;
            std::vector<ConvexRegion> pieces;
            // Splitting keeps each wedge within 90° and so convex: an amount of 0.3 sweeps 108°
            // and becomes two wedges of 54°. The tiny subtraction stops rounding noise from adding
            // a piece at exact quarters.
            const int count = int(std::ceil(sweep / 90.f - 1e-6f));
            for (int i = 0; i < count; ++i) {
                const float a = lo + sweep * float(i) / float(count);
                const float b = lo + sweep * float(i + 1) / float(count);
                pieces.push_back(Wedge(a, b));
            }
            return pieces;
        }
    }
    return {};
}

// Takes unit-square points to the rectangle. Counter-clockwise order survives as long as width and
// height are positive.
std::vector<ConvexRegion> MapRegions(const std::vector<ConvexRegion>& pieces, const Rect& rect) {
    std::vector<ConvexRegion> out = pieces;
    for (auto& poly : out)
        for (Vec2& p : poly) p = rect.min() + p * rect.size();
    return out;
}

void AppendFan(const Polygon& poly, std::vector<UiVertex>& out) {
    // A polygon of n vertices gives n - 2 triangles around vertex 0, and none below three. This
    // covers the shape properly only if it is convex.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        out.push_back(poly[0]);
        out.push_back(poly[i]);
        out.push_back(poly[i + 1]);
    }
}

std::vector<UiVertex> ClipTriangles(std::span<const UiVertex> tris,
                                    const std::vector<ConvexRegion>& regions) {
    std::vector<UiVertex> out;
    // One or two leftover vertices at the end are ignored. Each region cuts the whole triangle
    // afresh and the results add up, so overlapping regions would cover the same area twice.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Polygon tri{tris[i], tris[i + 1], tris[i + 2]};
        // Regions are counter-clockwise; a clockwise triangle clips the same but keep its winding.
        for (const ConvexRegion& r : regions) AppendFan(ClipConvex(tri, r), out);
    }
    return out;
}

// Counter-clockwise from the lower left, with v running downwards: 1 along the bottom edge and 0
// along the top.
Polygon QuadPolygon(const Rect& r, const Color& color) {
    return {{{r.x, r.y}, {0, 1}, color},
            {{r.x + r.width, r.y}, {1, 1}, color},
            {{r.x + r.width, r.y + r.height}, {1, 0}, color},
            {{r.x, r.y + r.height}, {0, 0}, color}};
}

std::vector<UiVertex> RoundedRectTriangles(const Rect& rect, float radius, const Color& color,
                                           float feather, int segments) {
    std::vector<UiVertex> out;
    if (rect.width <= 0 || rect.height <= 0) return out;
    // A corner can take at most half the shorter side: radius 30 on 100 × 40 becomes 20. The size
    // check above also keeps the clamp's upper bound from going negative.
    radius = std::clamp(radius, 0.f, std::min(rect.width, rect.height) / 2);
    segments = std::max(segments, 1);
    const Vec2 centres[4] = {{rect.x + rect.width - radius, rect.y + radius},
                             {rect.x + rect.width - radius, rect.y + rect.height - radius},
                             {rect.x + radius, rect.y + rect.height - radius},
                             {rect.x + radius, rect.y + radius}};
    // Square corners without a feather need one point each. With a feather they still need the
    // arc, as the outer ring is round even when the radius is 0.
    const int perCorner = radius > 0 || feather > 0 ? segments + 1 : 1;
    std::vector<Vec2> dirs;
    std::vector<int> corner;
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < perCorner; ++s) {
            // Corners run counter-clockwise from the lower right, each covering 90° from -90° +
            // 90° · c. One corner's last direction equals the next one's first, which makes the
            // bands between them rectangular.
            const float a = (-90.f + 90.f * float(c) +
                             (perCorner > 1 ? 90.f * float(s) / float(segments) : 45.f)) *
                            kPi / 180.f;
            dirs.push_back({std::cos(a), std::sin(a)});
            corner.push_back(c);
        }
    const size_t n = dirs.size();
    auto inner = [&](size_t i) { return centres[corner[i]] + dirs[i] * radius; };
    // Nine patches rather than one fan from the middle: a fan's long thin triangles leave no
    // block of pixels wholly inside one of them, which a tile rasteriser pays for on every
    // pixel. A fan at each corner, a band along each side and the middle; neighbours share whole
    // edges (the same vertices), so nothing is blended twice or left out along the seams.
    auto tri = [&](Vec2 a, Vec2 b, Vec2 c) {
        out.push_back({a, {}, color});
        out.push_back({b, {}, color});
        out.push_back({c, {}, color});
    };
    // `j` wraps to close the outline. With 4 segments there are 20 points: 16 corner triangles, 8
    // in the bands and 2 in the middle.
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        if (corner[i] == corner[j]) {
            tri(centres[corner[i]], inner(i), inner(j));
        } else {
            // The side between two corners: from one corner's last arc point to the next's first.
            tri(centres[corner[i]], inner(i), inner(j));
            tri(centres[corner[i]], inner(j), centres[corner[j]]);
        }
    }
    tri(centres[0], centres[1], centres[2]);
    tri(centres[0], centres[2], centres[3]);
    // A ring outside the shape fades to zero alpha, so the drawn outline reaches `feather` beyond
    // the rectangle.
    if (feather > 0) {
        const Color clear = color.WithAlpha(0);
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const Vec2 oi = centres[corner[i]] + dirs[i] * (radius + feather);
            const Vec2 oj = centres[corner[j]] + dirs[j] * (radius + feather);
            out.push_back({inner(i), {}, color});
            out.push_back({oi, {}, clear});
            out.push_back({oj, {}, clear});
            out.push_back({inner(i), {}, color});
            out.push_back({oj, {}, clear});
            out.push_back({inner(j), {}, color});
        }
    }
    return out;
}

bool RoundedRectContains(const Rect& rect, float radius, Vec2 p) {
    if (!rect.Contains(p)) return false;
    radius = std::clamp(radius, 0.f, std::min(rect.width, rect.height) / 2);
    const Vec2 lo = rect.min() + Vec2(radius), hi = rect.max() - Vec2(radius);
    // The nearest point of the inner rectangle spanned by the corner centres. On 100 × 100 with
    // radius 20, (5, 5) clamps to (20, 20) at squared distance 450, over 400, so it is outside;
    // (10, 10) gives 200 and is inside.
    const Vec2 q = glm::clamp(p, lo, hi);
    const Vec2 d = p - q;
    return glm::dot(d, d) <= radius * radius + 1e-4f;
}

// Signed area by the shoelace sum: positive for counter-clockwise, negative for clockwise, and 0
// for an empty polygon.
float PolygonArea(std::span<const Vec2> poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) a += Cross(poly[i], poly[(i + 1) % poly.size()]);
    return a / 2;
}

}  // namespace hc::ui
