// Camera size on different screens, the deep-zoom rescale seen in pixels, and the culling of
// background layers far inside a zoom.
#include <gtest/gtest.h>

#include "engine/core/BuildPaths.h"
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

// The shipped deep-zoom level played to its deepest item by pinches alone: the zoom passes the
// rescale threshold, the rescale swaps its factor, and the item is found by a tap.
class ShippedDeepZoomTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        loader.SetContentRoot(std::filesystem::path(hc::SourceDir()) / "content");
        game::LevelManager::SetLevelCollectionData(nullptr);  // the shipped list
    }
    // Screen pixels across the item's picture (its art is 36 units wide).
    float PixelsAcross(CollectableItem& item) {
        const Transform& t = item.transform();
        return glm::length(ScreenOf(t.TransformPoint(Vec3(18, 0, 0))) -
                           ScreenOf(t.TransformPoint(Vec3(-18, 0, 0))));
    }
};

TEST_F(ShippedDeepZoomTest, PinchesReachTheDeepestItemOfLevel8ThroughTheRescale) {
    LevelDataPtr deep;
    for (const LevelDataPtr& d : game::LevelManager::GetLevelCollectionData()->levelDatas)
        if (d->name == "8") deep = d;
    if (!deep) GTEST_SKIP() << "no shipped level 8";
    StartPlay();
    Driver()->LoadLevel(deep);
    ASSERT_TRUE(WaitForLoad());
    h.Step(30);  // fitted, the pinch switched on
    LevelView* v = View();
    ASSERT_TRUE(v->isFixScale);
    // The deepest item: the one inside the innermost picture.
    CollectableItem* item = nullptr;
    for (CollectableItem* i : Items())
        if (i->sceneObject().parent() && i->sceneObject().parent()->name() == "innermost") item = i;
    ASSERT_NE(item, nullptr) << "no item inside the innermost picture";
    ASSERT_GT(v->scaleLimit, LevelView::kFixScaleThreshold);

    // The painting's free part, clear of the HUD's strips: pinches and drags start there.
    const Vec2 middle{270, 560};
    // Pulls the painting so the item comes toward the middle, the finger staying in the free part.
    auto bringToMiddle = [&] {
        for (int i = 0; i < 4; ++i) {
            const Vec2 d = glm::clamp(middle - ScreenOf(item->transform().position()),
                                      Vec2(-200, -300), Vec2(200, 300));
            if (glm::length(d) < 40) return;
            Drag(middle - d / 2.f, middle + d / 2.f);
        }
    };
    bool rescaled = false;
    float deepest = 0;
    for (int pinch = 0; pinch < 80 && PixelsAcross(*item) < 70; ++pinch) {
        v->time = 0;  // no automatic hint moves the view meanwhile
        bringToMiddle();
        const float before = glm::length(ScreenOf(item->transform().position()) - middle);
        Pinch(middle, 2.5f, 8);
        // The pinch zooms about the middle and the rescale keeps the picture: an item near the
        // middle stays near it.
        if (before < 50) {
            ASSERT_LT(glm::length(ScreenOf(item->transform().position()) - middle), 4 * before + 20)
                << "pinch " << pinch << ", zoom " << v->transform().localScale().x;
        }
        deepest = std::max(deepest, v->transform().localScale().x);
        rescaled =
            rescaled || v->fixScaleNode->transform().localScale().x == LevelView::kFixScaleFactor;
    }
    EXPECT_GT(deepest, LevelView::kFixScaleThreshold);
    EXPECT_TRUE(rescaled) << "the rescale never fired on the way down";
    ASSERT_GE(PixelsAcross(*item), 70) << "zoom " << v->transform().localScale().x;
    // Below the threshold the item would still be a speck: the rescale was needed to get here.
    EXPECT_LT(PixelsAcross(*item) * LevelView::kFixScaleThreshold / v->transform().localScale().x,
              40);
    // A tap on a point of its picture (the middle of some pictures is a hole).
    const input::Selectable* sel = item->selectable();
    ASSERT_NE(sel, nullptr);
    const Rect b = sel->hitArea.LocalBounds();
    Vec3 onArt = Vec3(0.f);
    for (int i = 1; i < 8 && !sel->hitArea.Contains(Vec2(onArt)); ++i)
        for (int j = 1; j < 8 && !sel->hitArea.Contains(Vec2(onArt)); ++j)
            onArt = Vec3(b.x + b.width * float(i) / 8, b.y + b.height * float(j) / 8, 0);
    ASSERT_TRUE(sel->hitArea.Contains(Vec2(onArt)));
    v->time = 0;
    FindItemWith(*item, [&](Vec2) { TapAlone(ScreenOf(item->transform().TransformPoint(onArt))); });
    EXPECT_TRUE(item->IsFound());
}

}  // namespace
