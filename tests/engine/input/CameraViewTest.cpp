/*
 * Checks that gestures and picking turn screen pixels into world positions through a camera, and
 * that a camera constraint uses the real size of the view. The fixture sets up a 540 by 960 view
 * and a tagged main camera, which gestures fall back on when given none. One test passes its own
 * perspective camera to the selector instead.
 */
#include <gmock/gmock.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "tests/engine/input/InputFixture.h"

using namespace hc;
using namespace hc::input;
using namespace hc::testing;

namespace {

// Gestures given no camera use the render module's main camera.
class CameraViewTest : public InputTest {
protected:
    Camera* camera = nullptr;
    void SetUp() override {
        InputTest::SetUp();
        h.engine.Service<RenderService>().UseNull(540, 960);
        SceneObject* o = h.Make("Main Camera");
        // Placed far from the origin, so a conversion that ignored the camera's position would
        // miss by a wide margin.
        o->transform().SetPosition({1000, 2000, -10});
        camera = o->AddComponent<Camera>();
        camera->tag = kMainCameraTag;
        camera->orthographicSize = 4.8;  // 100 pixels per unit
    }
    void TearDown() override { h.engine.Shutdown(); }
};

TEST_F(CameraViewTest, TapWorldPointsAndSelectionGoThroughTheMainCamera) {
    ASSERT_NE(input.defaultCamera(), nullptr);
    EXPECT_TRUE(input.defaultCamera()->orthographic());
    SceneObject* driver = h.Make("driver");
    auto* tap = driver->AddComponent<TapDetector>();
    auto* selector = driver->AddComponent<FingerSelector>();
    // The selector acts on this detector's taps, so the single tap below drives both the world
    // point and the selection.
    selector->ListenTo(*tap);
    Vec3 world{0.f};
    auto c = tap->onTapWorld.Connect([&](Vec3 w) { world = w; });
    SceneObject* item = h.Make("item");
    item->transform().SetPosition({1001, 2000, 0});
    auto* s = item->AddComponent<Selectable>();
    s->hitArea = HitArea::Circle({0, 0}, 0.5f);

    Tap({370, 480});  // 100 pixels right of the centre: one unit
    EXPECT_NEAR(world.x, 1001, 1e-3);
    EXPECT_NEAR(world.y, 2000, 1e-3);
    EXPECT_NEAR(world.z, 0, 1e-3);
    EXPECT_TRUE(s->isSelected());
}

TEST_F(CameraViewTest, ThroughAPerspectiveCameraNothingBehindItCanBePicked) {
    SceneObject* o = h.Make("Perspective");
    // The camera looks along positive z from 500, so the item at 100 lies behind it and the one at
    // 900 is 400 units in front.
    o->transform().SetPosition({0, 0, 500});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographic = false;
    cam->farClipPlane = 4000;
    SceneObject* driver = h.Make("driver");
    auto* selector = driver->AddComponent<FingerSelector>();
    // Given explicitly, since the selector would otherwise look through the main camera of the
    // fixture.
    selector->camera = std::make_shared<CameraView>(cam);
    auto item = [&](const char* name, float z) {
        SceneObject* i = h.Make(name);
        i->transform().SetPosition({0, 0, z});
        auto* s = i->AddComponent<Selectable>();
        s->hitArea = HitArea::Circle({0, 0}, 50);
        return s;
    };
    Selectable* behind = item("behind", 100);
    behind->sortingOrder = 10;  // it would win on order if it could be hit
    Selectable* ahead = item("ahead", 900);
    EXPECT_EQ(selector->FindAt({270, 480}), ahead);
    // With the front item out of the running, only the one behind is left. Getting nothing shows
    // that it cannot be hit, rather than that it merely lost to the other.
    ahead->SetEnabled(false);
    EXPECT_EQ(selector->FindAt({270, 480}), nullptr);
}

TEST_F(CameraViewTest, TheConstraintReadsTheCamerasSizeAndAspect) {
    SceneObject* b = h.Make("boundary");
    auto* plane = b->AddComponent<PanLimitPlane>();
    plane->MinX = -10, plane->MaxX = 10, plane->MinY = -20, plane->MaxY = 20;
    auto* constraint = camera->sceneObject().AddComponent<OrthographicConstraint>();
    constraint->plane = plane;
    // The camera starts far beyond the limits and is pulled back until the edge of its view meets
    // them. Half the width is 4.8 * 540 / 960 = 2.7, so x ends at 10 - 2.7 = 7.3 and y at 20 - 4.8
    // = 15.2.
    h.Step();
    // The view is ±2.7 across and ±4.8 up and down.
    EXPECT_NEAR(camera->transform().position().x, 7.3, 1e-3);
    EXPECT_NEAR(camera->transform().position().y, 15.2, 1e-3);
}

}  // namespace
