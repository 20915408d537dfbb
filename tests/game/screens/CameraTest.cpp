// The level camera in the shipped play scene, through simulated fingers and the mouse wheel: the
// painting's framing against the HUD on screens of other shapes, the zoom's lower limit, the
// wheel's step, the hint's framing and hands, and the edge arrow.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include "engine/input/GestureSettings.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class CameraTest : public HudTest {
public:
    Vec2 screen{540, 960};

    void UseScreen(Vec2 size) {
        screen = size;
        h.engine.Service<RenderService>().UseNull(int(size.x), int(size.y));
        input.SetScreenSize(size);
    }
    float Scale() { return View()->transform().localScale().x; }
    // The painting's edges on screen, in pixels.
    float PaintingTop() {
        return ScreenOf(View()->transform().position() + Vec3(0, 512 * Scale(), 0)).y;
    }
    float PaintingBottom() {
        return ScreenOf(View()->transform().position() - Vec3(0, 512 * Scale(), 0)).y;
    }
    // The top edge of the card strip on screen, in pixels.
    float StripTop() {
        SceneObject* strip = Hud().sceneObject().FindChild("Strip");
        return strip ? strip->GetComponent<RectTransform>()->GetWorldCorners()[1].y : -1.f;
    }
    // One finger drags the painting by `d` pixels, in small steps.
    void DragBy(Vec2 from, Vec2 d, int steps = 12) {
        Press(0, from);
        for (int i = 1; i <= steps; ++i) {
            input.MoveFinger(0, from + d * (float(i) / float(steps)));
            h.Step();
        }
        h.Step(5);
        Release(0);
        h.StepSeconds(1);
    }
    // Mouse wheel notches with the pointer at `at` (positive zooms in), one notch a frame.
    void Wheel(Vec2 at, int notches) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = Sint32(at.x);
        move.motion.y = Sint32(screen.y - at.y);
        input.HandleSdlEvent(move);
        h.Step();
        for (int i = 0; i < std::abs(notches); ++i) {
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = notches > 0 ? 1 : -1;
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            input.HandleSdlEvent(e);
            h.Step();
        }
        h.StepSeconds(0.5);  // the wheel's fingers lift
    }
};

// On every screen shape the fitted painting fills the height from the top of the screen to the
// top of the card strip: the camera starts with the painting's top edge at the screen's top, and
// dragged up as far as it goes it brings the bottom edge onto the strip's top.
class CameraShapeTest : public CameraTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(CameraShapeTest, ThePaintingIsFramedBetweenTheScreenTopAndTheStrip) {
    {
        const Vec2 size = GetParam();
        UseScreen(size);
        AddLevel("3", SmallLevel());
        StartGame();
        const float strip = StripTop();
        ASSERT_GT(strip, 200);
        EXPECT_NEAR(PaintingTop(), size.y, 2);
        EXPECT_NEAR(PaintingBottom(), strip, 2);
        DragBy({size.x / 2, size.y * 0.3f}, {0, size.y * 0.5f});
        EXPECT_NEAR(PaintingBottom(), strip, 2);
        DragBy({size.x / 2, size.y * 0.8f}, {0, -size.y * 0.5f});
        EXPECT_NEAR(PaintingTop(), size.y, 2);
        // Zoomed in, the bottom edge still stops at the strip.
        const Vec2 mid(size.x / 2, size.y / 2);
        Pinch(mid, 1.6f, 8, size.x * 0.2f);
        ASSERT_GT(Scale(), 1.3f * Driver()->boundary->GetGameSpace() / 1024);
        for (int i = 0; i < 4; ++i) DragBy({size.x / 2, size.y * 0.3f}, {0, size.y * 0.5f});
        EXPECT_NEAR(PaintingBottom(), strip, 2);
    }
}
INSTANTIATE_TEST_SUITE_P(Screens, CameraShapeTest,
                         ::testing::Values(Vec2(1080, 1920), Vec2(1080, 2400), Vec2(1200, 1920)),
                         [](const auto& info) {
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });

}  // namespace

namespace {

// Forty wheel notches out leave the fitted painting as it is; fingers pinching out stop at the
// fit too, and a painting found smaller eases back up to it.
TEST_F(CameraTest, ZoomingOutStopsAtTheFittedPainting) {
    AddLevel("3", SmallLevel());
    StartGame();
    const float fit = Scale();
    ASSERT_GT(fit, 1);
    Wheel({270, 480}, -40);
    EXPECT_NEAR(Scale(), fit, 1e-3f * fit);
    Pinch({270, 480}, 2.f, 10);
    ASSERT_GT(Scale(), 1.5f * fit);
    Pinch({270, 480}, 0.2f, 20, 300);
    EXPECT_NEAR(Scale(), fit, 1e-3f * fit);
    View()->transform().SetLocalScale(Vec3(fit * 0.5f));
    h.StepSeconds(1);
    EXPECT_NEAR(Scale(), fit, 1e-3f * fit);
}

// One wheel notch zooms by about 1.25, about the pointer: the painting's point under the pointer
// stays under it.
TEST_F(CameraTest, AWheelNotchZoomsByAQuarterAboutThePointer) {
    AddLevel("3", SmallLevel());
    StartGame();
    const Vec2 at(200, 600);
    Wheel(at, 1);  // above scale 1 the zoom keeps its centre
    const float before = Scale();
    const Vec3 world = Cam().ScreenToWorldPoint(Vec3(at, 10));
    const Vec3 local = View()->transform().InverseTransformPoint(world);
    Wheel(at, 1);
    EXPECT_NEAR(Scale() / before, 1.25f, 0.01f);
    const Vec2 now = ScreenOf(View()->transform().TransformPoint(local));
    EXPECT_NEAR(now.x, at.x, 3);
    EXPECT_NEAR(now.y, at.y, 3);
}

}  // namespace
