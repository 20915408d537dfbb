// Geometry for UI drawing: convex clipping of attributed polygons (so a fill cuts a picture's
// triangles and UVs exactly), the regions each fill method shows, and rounded rectangles with an
// optional feathered edge for soft shadows. Everything here is pure maths, tested headless.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"

namespace hc::ui {

// A vertex of UI geometry: position in the element's local space, texture coordinate (v = 0 at
// the top row) and a straight colour.
struct UiVertex {
    Vec2 pos{0.f};
    Vec2 uv{0.f};
    Color color;
};
using Polygon = std::vector<UiVertex>;
using ConvexRegion = std::vector<Vec2>;  // counter-clockwise, convex

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal uses Left/Right, Vertical Bottom/Top; Radial360 starts from any of the four.
enum class FillOrigin { Left, Right, Bottom, Top };

// Clips a convex polygon against a convex counter-clockwise region; attributes are interpolated
// along cut edges. Empty when they do not overlap.
Polygon ClipConvex(const Polygon& subject, std::span<const Vec2> region);

// The convex pieces of the unit square [0,1]² that a fill shows. Radial fills are split into
// pieces of at most 90°, each of them convex. No pieces at amount <= 0; the whole square at >= 1.
std::vector<ConvexRegion> FillRegions(FillMethod method, FillOrigin origin, bool clockwise,
                                      float amount);

// Maps normalised pieces onto a rectangle.
std::vector<ConvexRegion> MapRegions(const std::vector<ConvexRegion>& pieces, const Rect& rect);

// A triangle list cut to the union of disjoint convex regions (each triangle clipped against each).
std::vector<UiVertex> ClipTriangles(std::span<const UiVertex> triangles,
                                    const std::vector<ConvexRegion>& regions);

// Triangles of a convex polygon, fanned from its first vertex, appended to out.
void AppendFan(const Polygon& poly, std::vector<UiVertex>& out);

// A quad over `rect` with the whole texture on it.
Polygon QuadPolygon(const Rect& rect, const Color& color);

// Triangles (a plain list) of a rounded rectangle. `radius` is clamped to half the shorter side.
// With feather > 0 a ring of that width fades from `color` to transparent outside the shape,
// which gives a soft shadow or an anti-aliased edge.
std::vector<UiVertex> RoundedRectTriangles(const Rect& rect, float radius, const Color& color,
                                           float feather = 0, int segmentsPerCorner = 10);
// True when the point lies inside the rounded rectangle.
bool RoundedRectContains(const Rect& rect, float radius, Vec2 p);

// Area of a polygon (positive for counter-clockwise).
float PolygonArea(std::span<const Vec2> poly);

}  // namespace hc::ui
