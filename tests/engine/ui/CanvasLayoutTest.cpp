// Canvas scaling and layout: expand matching and where anchored elements of a 1080 × 1920
// reference canvas land in screen pixels on screens of other shapes.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"

namespace hc::ui {
namespace {

using hc::testing::HarnessTest;

// Turns screen sizes into scale factors and canvas sizes, and checks where elements hung on such a
// canvas land in pixels. The first test calls the scale function directly; the others build a
// canvas through the fixture, which sets its screen size by hand. Anchored positions, sizes and
// rects are in canvas units, while world corners of these canvases are screen pixels measured from
// the lower left, so expected corners are units times the factor. Conversions from pixels and from
// a camera's world back to units are checked as well.
TEST(CanvasScalerTest, ExpandKeepsTheReferenceInsideBothAxes) {
    struct Case {
        Vec2 screen;
        float factor;
        Vec2 canvas;
    } cases[] = {
        {{1080, 1920}, 1.f, {1080, 1920}},
        {{1080, 2400}, 1.f, {1080, 2400}},              // 9:20 phone: taller canvas
        {{1536, 2048}, 2048.f / 1920.f, {1440, 1920}},  // 3:4 tablet: wider canvas
        {{540, 960}, 0.5f, {1080, 1920}},
        {{1920, 1080}, 1080.f / 1920.f, {1920.f * 1920.f / 1080.f, 1920}},  // landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
        // The factor is the smaller of the two axis ratios. For 1536 × 2048 these are 1.422 and
        // 1.067, so 1.067 wins and the canvas becomes 1440 × 1920; the larger one would leave it
        // only 1440 units tall.
        const float f = ExpandScaleFactor(c.screen, {1080, 1920});
        EXPECT_NEAR(f, c.factor, 1e-5f);
        EXPECT_NEAR(c.screen.x / f, c.canvas.x, 0.05f);
        EXPECT_NEAR(c.screen.y / f, c.canvas.y, 0.05f);
        EXPECT_GE(c.screen.x / f, 1080 - 0.01f);
        EXPECT_GE(c.screen.y / f, 1920 - 0.01f);
    }
    EXPECT_EQ(ExpandScaleFactor({0, 0}, {1080, 1920}), 1.f);  // no surface yet: no scaling
}

class CanvasLayoutTest : public HarnessTest {
protected:
    // The scaler keeps its defaults, and the expected values in these tests rely on those being
    // expand matching with a 1080 × 1920 reference.
    Canvas* MakeCanvas(Vec2 screen) {
        SceneObject* o = h.Make("Canvas");
        o->AddComponent<RectTransform>();
        o->AddComponent<CanvasScaler>();
        Canvas* c = o->AddComponent<Canvas>();
        c->SetScreenSize(screen);
        return c;
    }
    // Both anchors and the pivot share one point, so sizeDelta is the full size and pos is the gap
    // between the parent's corner and the same corner of the element.
    RectTransform* MakeElement(Canvas* canvas, Vec2 anchor, Vec2 pos, Vec2 size) {
        SceneObject* o = h.Make("Element", &canvas->sceneObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->pivot = anchor;
        rt->SetAnchoredPosition(pos);
        rt->sizeDelta = size;
        return rt;
    }
};

TEST_F(CanvasLayoutTest, RootRectIsTheScreenInCanvasUnits) {
    Canvas* c = MakeCanvas({1536, 2048});
    EXPECT_NEAR(c->scaleFactor(), 1.0666667f, 1e-5f);
    EXPECT_NEAR(c->canvasSize().x, 1440, 0.01f);
    EXPECT_NEAR(c->canvasSize().y, 1920, 0.01f);
    // Corner 0 is the lower left and corner 2 the upper right.
    const auto corners = c->rectTransform().GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 0, 1e-3f);
    EXPECT_NEAR(corners[0].y, 0, 1e-3f);
    EXPECT_NEAR(corners[2].x, 1536, 1e-2f);
    EXPECT_NEAR(corners[2].y, 2048, 1e-2f);
    // Changing the screen re-lays the canvas.
    c->SetScreenSize({1080, 2400});
    // Now the width ratio decides: min(1080 / 1080, 2400 / 1920) is 1, so units equal pixels. No
    // frame runs in between, so the new size must show at once.
    EXPECT_NEAR(c->canvasSize().y, 2400, 0.01f);
    EXPECT_NEAR(c->rectTransform().GetWorldCorners()[2].y, 2400, 1e-2f);
}

TEST_F(CanvasLayoutTest, AnchoredCornersAndCentreLandWhereTheScreenSays) {
    // A 200 × 100 badge inset 20, 30 units from each corner (pivot on its anchor), and one in
    // the centre. Expected: lower left and upper right corners in screen pixels.
    struct Case {
        Vec2 screen;
        Vec2 anchor;
        Vec2 lowerLeft, upperRight;
    } cases[] = {
        {{1080, 2400}, {0, 0}, {20, 30}, {220, 130}},
        {{1080, 2400}, {1, 1}, {860, 2270}, {1060, 2370}},
        {{1080, 2400}, {0, 1}, {20, 2270}, {220, 2370}},
        {{1080, 2400}, {0.5f, 0.5f}, {440, 1150}, {640, 1250}},
        {{540, 960}, {1, 0}, {430, 15}, {530, 65}},
        {{540, 960}, {0.5f, 0.5f}, {220, 455}, {320, 505}},
        // 3:4 tablet, factor 16/15: 200 × 100 units are 213.33 × 106.67 pixels.
        {{1536, 2048},
         {1, 1},
         {1536 - 220 * 16.f / 15, 2048 - 130 * 16.f / 15},
         {1536 - 20 * 16.f / 15, 2048 - 30 * 16.f / 15}},
        {{1536, 2048},
         {0, 0},
         {20 * 16.f / 15, 30 * 16.f / 15},
         {220 * 16.f / 15, 130 * 16.f / 15}},
        {{1536, 2048},
         {0.5f, 0.5f},
         {768 - 100 * 16.f / 15, 1024 - 50 * 16.f / 15},
         {768 + 100 * 16.f / 15, 1024 + 50 * 16.f / 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " anchor "
                                          << c.anchor.x << "," << c.anchor.y);
        Canvas* canvas = MakeCanvas(c.screen);
        // 1 - 2 × anchor is +1 at anchor 0 and -1 at anchor 1, so the inset points inwards. Anchor
        // {1, 0} gives {-20, 30}; at factor 0.5 the right edge is 540 - 10 = 530 and the bottom is
        // 15.
        const Vec2 inset =
            c.anchor == Vec2(0.5f) ? Vec2(0) : (Vec2(1) - 2.f * c.anchor) * Vec2(20, 30);
        RectTransform* rt = MakeElement(canvas, c.anchor, inset, {200, 100});
        const auto w = rt->GetWorldCorners();
        EXPECT_NEAR(w[0].x, c.lowerLeft.x, 0.01f);
        EXPECT_NEAR(w[0].y, c.lowerLeft.y, 0.01f);
        EXPECT_NEAR(w[2].x, c.upperRight.x, 0.01f);
        EXPECT_NEAR(w[2].y, c.upperRight.y, 0.01f);
        // And back: the badge's centre pixel is its local centre.
        const Vec2 mid = (Vec2(w[0]) + Vec2(w[2])) / 2.f;
        const auto local = canvas->ScreenToLocal(*rt, mid);
        ASSERT_TRUE(local);
        EXPECT_NEAR(local->x, rt->rect().center().x, 1e-2f);
        EXPECT_NEAR(local->y, rt->rect().center().y, 1e-2f);
        DestroyImmediate(&canvas->sceneObject());
    }
}

TEST_F(CanvasLayoutTest, StretchedPanelKeepsItsMarginsInCanvasUnits) {
    Canvas* canvas = MakeCanvas({1536, 2048});
    SceneObject* o = h.Make("Panel", &canvas->sceneObject());
    auto* rt = o->AddComponent<RectTransform>();
    rt->StretchToParent();
    rt->SetOffsetMin({40, 40});
    // The upper right offset is negative because it is measured from the parent's upper right
    // corner.
    rt->SetOffsetMax({-40, -40});
    const float f = 16.f / 15;
    const auto w = rt->GetWorldCorners();
    EXPECT_NEAR(w[0].x, 40 * f, 0.01f);
    EXPECT_NEAR(w[2].x, 1536 - 40 * f, 0.01f);
    EXPECT_NEAR(w[2].y, 2048 - 40 * f, 0.01f);
    // The width stays in units, 1360, which is 1450.67 pixels on this screen.
    EXPECT_NEAR(rt->rect().width, 1440 - 80, 0.01f);
}

TEST_F(CanvasLayoutTest, CanvasUnitsAndScreenPixelsConvertBothWays) {
    Canvas* canvas = MakeCanvas({540, 960});
    // The factor is exactly 0.5, which floats hold without rounding, so exact comparison works.
    EXPECT_EQ(canvas->CanvasToScreen({1080, 1920}), Vec2(540, 960));
    EXPECT_EQ(canvas->ScreenToCanvas({270, 480}), Vec2(540, 960));

    // A world point seen by a camera, placed on the overlay canvas.
    auto& rs = h.engine.Service<RenderService>();
    // The render size must match the canvas's screen size, since the camera's pixels are read as
    // canvas pixels.
    rs.UseNull(540, 960);
    SceneObject* camObj = h.Make("Camera");
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 5;  // 10 world units tall: 96 pixels per unit
    const auto p = canvas->WorldToCanvas(*cam, {1, 2, 0});
    ASSERT_TRUE(p);
    // World (1, 2) is 96 pixels right of and 192 above the centre, pixel (366, 672); dividing by
    // 0.5 gives (732, 1344) units.
    EXPECT_NEAR(p->x, (270 + 96) * 2.f, 0.05f);
    EXPECT_NEAR(p->y, (480 + 192) * 2.f, 0.05f);
}

}  // namespace
}  // namespace hc::ui
