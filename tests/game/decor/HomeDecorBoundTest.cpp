// The room's size and the camera's pan limits in the decoration scene: the normal and the edit
// space of the interface, limits that follow the room's scale through the shop's animations,
// and the camera kept inside them.
#include <gtest/gtest.h>

#include "tests/game/decor/DecorFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

// Checks the numbers that tie the room's scale to the space the interface leaves it, and the pan
// limits to that scale. The scale is the space divided by 1024, and the limits are the room file's
// bounds times the scale. Opening the shop shrinks the space and adds 620 below; closing it undoes
// both. Drags then show that the camera really stops at those limits.
class HomeDecorBoundTest : public DecorTest {
public:
    float Scale() { return View()->transform().localScale().x; }
    input::PanLimitPlane& Plane() { return *Bound().plane; }
    Transform& Camera() { return Creator()->gameCamera->transform(); }
    // Ten equal moves, one per frame: from y 400 to 850 that is 45 pixels each. The finger rests
    // for five frames before it lifts, and the second afterwards lets the camera settle.
    void Drag(Vec2 from, Vec2 to) {
        input.PressFinger(0, from);
        h.Step();
        for (int i = 1; i <= 10; ++i) {
            input.MoveFinger(0, from + (to - from) * (float(i) / 10));
            h.Step();
        }
        h.Step(5);
        input.ReleaseFinger(0);
        h.StepSeconds(1);
    }
};

TEST_F(HomeDecorBoundTest, APortraitPhoneHasANormalAndAnEditSpaceAndLimitsThatFollowTheScale) {
    WriteRooms({{1000, 2000, 3000}});
    Start();
    EXPECT_FLOAT_EQ(Bound().canvasScaleX, 1);
    EXPECT_FLOAT_EQ(Bound().GetGameSpaceInit(), 1920);
    EXPECT_FLOAT_EQ(Bound().GetGameSpace(), 1300);
    EXPECT_EQ(Bound().updateMode, HomeDecoBoundMode::None);
    // 1920 / 1024 = 1.875, which puts the side limits at ±225 and the upper and lower ones at
    // ±450.
    EXPECT_NEAR(Scale(), 1.875f, 1e-5);
    EXPECT_NEAR(Plane().MinX, -120 * 1.875f, 1e-3);
    EXPECT_NEAR(Plane().MaxX, 120 * 1.875f, 1e-3);
    EXPECT_NEAR(Plane().MinY, -240 * 1.875f, 1e-3);
    EXPECT_NEAR(Plane().MaxY, 240 * 1.875f, 1e-3);
    // The camera sees the interface's height.
    EXPECT_NEAR(Creator()->gameCamera->GetCamera()->orthographicSize, 960, 1e-3);

    Tap(*Find("BtnOpenDecor"));
    EXPECT_EQ(Bound().updateMode, HomeDecoBoundMode::ScaleDownProcess);
    // Short enough to catch the animation on its way, strictly between the two scales.
    h.StepSeconds(0.1);
    const float mid = Scale();
    EXPECT_LT(mid, 1.875f);
    EXPECT_GT(mid, 1300.f / 1024);
    EXPECT_NEAR(Plane().MaxY, 240 * mid, 1e-3) << "the limits follow the scale as it changes";
    EXPECT_NEAR(Plane().MinY, -240 * mid - 620, 1e-3);
    h.StepSeconds(0.2);
    const float edit = Scale();
    // 1300 / 1024 is about 1.27, so the upper limit falls to about 305 and the lower one becomes
    // -305 - 620, about -925.
    EXPECT_NEAR(edit, 1300.f / 1024, 1e-5);
    EXPECT_NEAR(Plane().MinX, -120 * edit, 1e-3);
    EXPECT_NEAR(Plane().MaxY, 240 * edit, 1e-3);
    EXPECT_NEAR(Plane().MinY, -240 * edit - 620, 1e-3) << "620 below the normal limit";

    // The lower part of the room can be brought above the card list, no further.
    Drag({270, 400}, {270, 850});
    // Repeated so that the limit, and not the length of one drag, decides where the camera ends.
    Drag({270, 400}, {270, 850});
    Drag({270, 400}, {270, 850});
    EXPECT_NEAR(Camera().position().y, -240 * edit - 620, 1);
    for (int i = 0; i < 5; ++i) Drag({270, 850}, {270, 400});
    EXPECT_NEAR(Camera().position().y, 240 * edit, 1);

    Tap(*Find("BtnCloseDecor"));
    EXPECT_EQ(Bound().updateMode, HomeDecoBoundMode::ScaleUpProcess);
    h.StepSeconds(0.3);
    EXPECT_NEAR(Scale(), 1.875f, 1e-5);
    // The extra 620 is gone again, and the lower limit is back at -450.
    EXPECT_NEAR(Plane().MinY, -240 * 1.875f, 1e-3);
    EXPECT_NEAR(Plane().MaxY, 240 * 1.875f, 1e-3);
    EXPECT_LE(Camera().position().y, 240 * 1.875f + 1e-3);
    EXPECT_GE(Camera().position().y, -240 * 1.875f - 1e-3);
}

TEST_F(HomeDecorBoundTest, AVeryWideScreenUsesItsWidth) {
    WriteRooms({{1000}});
    // Must come before Start, which lays the scene out for the screen it finds.
    UseScreen(1920, 540);
    Start();
    const float width = Bound().uiContent->rect().width;
    EXPECT_GT(width, 1920);
    EXPECT_FLOAT_EQ(Bound().GetGameSpaceInit(), width);
    // Here the edit space equals the normal one, unlike on the portrait phone, where it drops from
    // 1920 to 1300.
    EXPECT_FLOAT_EQ(Bound().GetGameSpace(), width);
    EXPECT_NEAR(Scale(), width / 1024, 1e-4);
}

}  // namespace
