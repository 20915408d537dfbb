// Camera size on different screens, the deep-zoom rescale seen in pixels, and the culling of
// background layers far inside a zoom.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "game/level/LevelBackground.h"
#include "tests/game/level/LevelFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

TEST(GameCameraTest, PhonesSeeExactly1024UnitsAcross) {
    Harness h;
    struct Case {
        int w, hgt;
        double size;
    };
    for (Case c : {Case{450, 1000, 1137.78}, Case{750, 1000, 910.22}, Case{540, 960, 910.22}}) {
        h.engine.Service<RenderService>().UseNull(c.w, c.hgt);
        SceneObject* o = h.Make("cam");
        o->AddComponent<Camera>();
        auto* gc = o->AddComponent<GameCamera>();
        gc->SetSize(1);
        EXPECT_NEAR(gc->GetCamera()->orthographicSize, c.size, 0.01);
        EXPECT_NEAR(gc->GetCameraHeight(), 2 * c.size, 0.02);
        EXPECT_NEAR(gc->GetCameraWidth(), c.size * c.w / c.hgt, 0.01);
        gc->SetSize(5);
        EXPECT_NEAR(gc->GetCamera()->orthographicSize, 5 * c.size, 0.05);
        DestroyImmediate(o);
    }
}

TEST(LevelBackgroundTest, ALayer1024WideStopsDrawingAboveAParentScaleOf1000) {
    Harness h;
    SceneObject* parent = h.Make("view");
    SceneObject* layer = h.Make("backdrop", parent);
    auto* r = layer->AddComponent<VectorRenderer>();
    auto* bg = layer->AddComponent<LevelBackground>();
    bg->width = 1024;
    h.Step();
    for (auto [scale, drawn] : std::vector<std::pair<float, bool>>{
             {1, true}, {1000, true}, {1000.5f, false}, {40000, false}, {1000, true}, {3, true}}) {
        parent->transform().SetLocalScale({scale, scale, 1});
        h.Step();
        EXPECT_EQ(r->enabled(), drawn) << scale;
        EXPECT_EQ(bg->isActive, drawn) << scale;
    }
}

class DeepZoomTest : public LevelTest {};

// Pixels that differ by more than `tolerance` in some channel.
int DifferentPixels(const render::Image& a, const render::Image& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return 1 << 30;
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        n += d > tolerance;
    }
    return n;
}

TEST_F(DeepZoomTest, TheRescaleSwapsAFactorOfFiveWithoutChangingThePicture) {
    RenderService& render = h.engine.Service<RenderService>();
    auto level = SmallLevel();
    level.isFixScale = true;
    level.scaleLimit = 100000;
    level.items[0].placed.position = {0, 0};  // detail under the camera at this depth
    AddLevel("3", level);
    StartPlay();
    if (!render.UseOffscreen(540, 960, 1)) GTEST_SKIP() << "no offscreen device here";
    h.StepSeconds(1.5);  // the HUD's card strip has slid in and stays still
    LevelView* v = View();
    // Just above the threshold, deep inside the apple; the view waits a frame to look.
    v->SetEnabled(false);
    v->pinchZoom->SetEnabled(false);
    v->transform().SetLocalScale(Vec3(10010.f));
    v->transform().SetPosition({-2 * 10010.f, -3 * 10010.f, 0});
    scene.camera->transform().SetPosition({0, 0, -10});
    h.Step();
    ASSERT_EQ(v->fixScaleNode->transform().localScale().x, 1.f);
    const render::Image before = render.LastFrame();
    v->SetEnabled(true);
    h.Step();
    ASSERT_EQ(v->fixScaleNode->transform().localScale().x, 5.f);
    EXPECT_NEAR(Cam().orthographicSize, 5 * 1024 / 0.5625 / 2, 0.1);
    const render::Image swapped = render.LastFrame();
    EXPECT_LE(DifferentPixels(before, swapped, 24), 960 * 2) << "more than a one-pixel seam moved";
    // Undone by the next pinch step: the picture stays again.
    v->SmallScale();
    EXPECT_EQ(v->fixScaleNode->transform().localScale().x, 1.f);
    render.RenderFrame();
    EXPECT_LE(DifferentPixels(swapped, render.LastFrame(), 24), 960 * 2);
    // And the picture is not trivially empty: the apple fills part of the frame.
    EXPECT_GT(DifferentPixels(before,
                              render::Image{before.width, before.height,
                                            std::vector<uint8_t>(before.rgba.size(), 0)},
                              8),
              1000);
}

// Rescaled, the whole painting is drawn five times larger about its origin and the camera moves
// out with it: far from the middle the camera bounds follow, so the same point stays in view.
TEST_F(DeepZoomTest, TheRescaleKeepsAPointFarFromThePaintingsMiddleInView) {
    auto level = SmallLevel();
    level.isFixScale = true;
    level.scaleLimit = 100000;
    AddLevel("3", level);
    StartPlay();
    h.StepSeconds(1.5);
    LevelView* v = View();
    v->SetEnabled(false);
    v->pinchZoom->SetEnabled(false);
    const float zoom = 10010;
    v->transform().SetLocalScale(Vec3(zoom));
    v->transform().SetPosition({-300 * zoom, -300 * zoom, 0});
    scene.camera->transform().SetPosition({0, 0, -10});
    h.Step(2);
    auto underCamera = [&] {
        return Vec2(v->fixScaleNode->transform().InverseTransformPoint(
            scene.camera->transform().position()));
    };
    ASSERT_LT(glm::length(underCamera() - Vec2(300, 300)), 0.01f);
    v->SetEnabled(true);
    h.Step(3);
    ASSERT_EQ(v->fixScaleNode->transform().localScale().x, LevelView::kFixScaleFactor);
    EXPECT_LT(glm::length(underCamera() - Vec2(300, 300)), 0.01f)
        << underCamera().x << ", " << underCamera().y;
}

}  // namespace
