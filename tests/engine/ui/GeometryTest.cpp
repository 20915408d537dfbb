// Fill regions and convex clipping: the pieces each fill shows, and exact cuts of textured quads.
#include <gtest/gtest.h>

#include "engine/ui/Geometry.h"

namespace hc::ui {
namespace {

float Area(const std::vector<ConvexRegion>& pieces) {
    float a = 0;
    for (const auto& p : pieces) {
        const float s = PolygonArea(p);
        EXPECT_GE(s, -1e-6f) << "pieces must be counter-clockwise";
        a += s;
    }
    return a;
}

bool Covers(const std::vector<ConvexRegion>& pieces, Vec2 p) {
    for (const auto& poly : pieces) {
        bool in = true;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) in = false;
        }
        if (in) return true;
    }
    return false;
}

TEST(FillRegionsTest, AreaMatchesTheAmountForEveryMethodAndOrigin) {
    const FillMethod methods[] = {FillMethod::Horizontal, FillMethod::Vertical,
                                  FillMethod::Radial360};
    const FillOrigin origins[] = {FillOrigin::Left, FillOrigin::Right, FillOrigin::Bottom,
                                  FillOrigin::Top};
    for (FillMethod m : methods)
        for (FillOrigin o : origins)
            for (bool cw : {true, false})
                for (float amount : {0.f, 0.1f, 0.25f, 0.5f, 0.6f, 0.99f, 1.f}) {
                    SCOPED_TRACE(::testing::Message()
                                 << int(m) << " " << int(o) << " " << cw << " " << amount);
                    const auto pieces = FillRegions(m, o, cw, amount);
                    if (m != FillMethod::Radial360 && amount < 1) {
                        // Radial area in the square is not linear in the angle except at
                        // multiples of 45°; linear fills are.
                        EXPECT_NEAR(Area(pieces), amount, 1e-5f);
                    }
                    if (amount == 0) {
                        EXPECT_TRUE(pieces.empty());
                    }
                    if (amount == 1) {
                        EXPECT_NEAR(Area(pieces), 1.f, 1e-5f);
                    }
                }
    // Radial at multiples of 1/8 turn covers exactly that share of the square.
    for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.75f, 0.875f})
        EXPECT_NEAR(Area(FillRegions(FillMethod::Radial360, FillOrigin::Top, true, amount)), amount,
                    1e-5f);
}

TEST(FillRegionsTest, OriginsAndDirectionPickTheRightSide) {
    // Horizontal from the right shows the right part; vertical from the top the upper part.
    EXPECT_TRUE(
        Covers(FillRegions(FillMethod::Horizontal, FillOrigin::Right, true, 0.3f), {0.9f, 0.5f}));
    EXPECT_FALSE(
        Covers(FillRegions(FillMethod::Horizontal, FillOrigin::Right, true, 0.3f), {0.5f, 0.5f}));
    EXPECT_TRUE(
        Covers(FillRegions(FillMethod::Vertical, FillOrigin::Top, true, 0.3f), {0.5f, 0.9f}));
    EXPECT_FALSE(
        Covers(FillRegions(FillMethod::Vertical, FillOrigin::Bottom, true, 0.3f), {0.5f, 0.9f}));
    // Radial from the top, a quarter: clockwise is the upper right quadrant, else upper left.
    const auto cw = FillRegions(FillMethod::Radial360, FillOrigin::Top, true, 0.25f);
    EXPECT_TRUE(Covers(cw, {0.75f, 0.75f}));
    EXPECT_FALSE(Covers(cw, {0.25f, 0.75f}));
    EXPECT_FALSE(Covers(cw, {0.75f, 0.25f}));
    const auto ccw = FillRegions(FillMethod::Radial360, FillOrigin::Top, false, 0.25f);
    EXPECT_TRUE(Covers(ccw, {0.25f, 0.75f}));
    EXPECT_FALSE(Covers(ccw, {0.75f, 0.75f}));
    // Three quarters clockwise from the top leaves the upper left quadrant empty.
    const auto most = FillRegions(FillMethod::Radial360, FillOrigin::Top, true, 0.75f);
    EXPECT_TRUE(Covers(most, {0.25f, 0.2f}));
    EXPECT_FALSE(Covers(most, {0.25f, 0.8f}));
    EXPECT_GT(FillRegions(FillMethod::Radial360, FillOrigin::Top, true, 0.75f).size(), 2u);
    EXPECT_TRUE(FillRegions(FillMethod::Radial360, FillOrigin::Top, true, -1).empty());
    EXPECT_EQ(FillRegions(FillMethod::Radial360, FillOrigin::Top, true, 7).size(), 1u);  // clamped
}

TEST(ClipConvexTest, CutEdgesInterpolateTextureCoordinatesAndColour) {
    const Rect r{0, 0, 200, 100};
    Polygon quad = QuadPolygon(r, {1, 1, 1, 1});
    quad[1].color = quad[2].color = {0, 0, 0, 1};
    const auto pieces =
        MapRegions(FillRegions(FillMethod::Horizontal, FillOrigin::Left, true, 0.25f), r);
    const Polygon cut = ClipConvex(quad, pieces[0]);
    ASSERT_EQ(cut.size(), 4u);
    float maxX = 0, maxU = 0;
    for (const UiVertex& v : cut) {
        maxX = std::max(maxX, v.pos.x);
        maxU = std::max(maxU, v.uv.x);
        if (v.pos.x > 49) {
            EXPECT_NEAR(v.color.r, 0.75f, 1e-5f);
        }
    }
    EXPECT_NEAR(maxX, 50, 1e-4f);
    EXPECT_NEAR(maxU, 0.25f, 1e-6f);  // the picture is cut, not squeezed
    // Disjoint polygons give nothing.
    const ConvexRegion far{{300, 0}, {400, 0}, {400, 100}, {300, 100}};
    EXPECT_TRUE(ClipConvex(quad, far).empty());
}

TEST(RoundedRectTest, TrianglesCoverTheShapeAndCornersAreCut) {
    const Rect r{0, 0, 300, 100};
    const auto tris = RoundedRectTriangles(r, 40, {1, 1, 1, 1});
    float area = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 p[3] = {tris[i].pos, tris[i + 1].pos, tris[i + 2].pos};
        area += PolygonArea(p);
    }
    const float exact = 300 * 100 - (4 - 3.14159265f) * 40 * 40;
    EXPECT_NEAR(area, exact, exact * 0.005f);
    EXPECT_TRUE(RoundedRectContains(r, 40, {150, 50}));
    EXPECT_TRUE(RoundedRectContains(r, 40, {40, 2}));
    EXPECT_FALSE(RoundedRectContains(r, 40, {3, 3}));  // the cut-off corner
    EXPECT_FALSE(RoundedRectContains(r, 40, {301, 50}));
    EXPECT_TRUE(RoundedRectContains(r, 500, {150, 50}));  // radius clamps to a pill
    EXPECT_FALSE(RoundedRectContains(r, 500, {2, 10}));
    // A feathered edge adds a fading ring outside; the inside stays opaque.
    const auto soft = RoundedRectTriangles(r, 40, {0, 0, 0, 1}, 20);
    float minX = 0, minAlpha = 1;
    for (const UiVertex& v : soft) {
        minX = std::min(minX, v.pos.x);
        minAlpha = std::min(minAlpha, v.color.a);
    }
    EXPECT_NEAR(minX, -20, 1e-3f);
    EXPECT_EQ(minAlpha, 0.f);
    EXPECT_TRUE(RoundedRectTriangles({0, 0, 0, 10}, 5, {}).empty());
}

}  // namespace
}  // namespace hc::ui
