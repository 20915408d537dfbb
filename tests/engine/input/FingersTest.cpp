/*
 * Feeds fingers and SDL events into the input service and checks the fingers, taps and pinches
 * that come out. Input arrives either straight through calls such as PressFinger or as mouse,
 * wheel, touch and window events, and takes effect when a frame is stepped. The fixture's own
 * Press, Move and Release include that frame, so presses that must share a frame use the service's
 * calls followed by one step. Tap counts are collected for every test in the fixture.
 */
#include <gmock/gmock.h>

#include "tests/engine/input/InputFixture.h"

using namespace hc;
using namespace hc::input;
using namespace hc::testing;
using ::testing::ElementsAre;

namespace {

class FingersTest : public InputTest {
protected:
    std::vector<int> taps;  // tap counts, in order
    // Declared after the list, so it is destroyed first and the handler is disconnected before the
    // list it writes to goes away.
    Connection tapConnection =
        input.onFingerTap.Connect([this](const Finger& f) { taps.push_back(f.tapCount); });
};

TEST_F(FingersTest, AFingerCarriesItsPositionsAgeAndGlobalEventsInOrder) {
    std::vector<std::string> log;
    auto a = input.onFingerDown.Connect(
        [&](const Finger& f) { log.push_back("down" + std::to_string(f.index)); });
    auto b = input.onFingerUp.Connect(
        [&](const Finger& f) { log.push_back("up" + std::to_string(f.index)); });
    Press(3, {100, 200});
    const Finger* f = input.FindFinger(3);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->down && f->set);
    EXPECT_EQ(f->startScreenPosition, Vec2(100, 200));
    Move(3, {130, 240});
    // The finger is looked up again after each frame instead of relying on the earlier pointer.
    f = input.FindFinger(3);
    EXPECT_FALSE(f->down);
    EXPECT_EQ(f->lastScreenPosition, Vec2(100, 200));
    // From (100, 200) to (130, 240) in a single frame, which is also why the age below is one
    // sixtieth of a second.
    EXPECT_EQ(f->ScreenDelta(), Vec2(30, 40));
    EXPECT_NEAR(f->age, 1.0 / 60.0, 1e-6);
    Release(3);
    f = input.FindFinger(3);
    ASSERT_NE(f, nullptr);  // still seen, as released, for the frame it lifted
    EXPECT_TRUE(f->up && !f->set);
    h.Step();
    EXPECT_EQ(input.FindFinger(3), nullptr);
    EXPECT_THAT(log, ElementsAre("down3", "up3"));
}

TEST_F(FingersTest, QuickTapsNearEachOtherCountUpAndStartOverAfterAPauseOrAFarTap) {
    Tap({100, 100});
    Tap({104, 102});
    Tap({100, 100});
    h.StepSeconds(0.5);  // longer than the multi-tap interval
    Tap({100, 100});
    Tap({400, 800});  // too far for the same run
    Tap({400, 800});
    // The first three taps form one run. The pause starts a new run at 1, the far tap starts
    // another, and the last tap continues that one to 2.
    EXPECT_THAT(taps, ElementsAre(1, 2, 3, 1, 1, 2));
}

TEST_F(FingersTest, DragsHoldsAndPinchesAreNeverTaps) {
    // A quick drag out and back: it ends where it began, but it moved.
    Press(0, {100, 100});
    // The finger goes 60 pixels out and comes back, so comparing only where it started and ended
    // would wrongly make this a tap.
    Move(0, {160, 100});
    Move(0, {100, 100});
    Release(0);
    // Held too long.
    Press(0, {100, 100});
    h.StepSeconds(0.5);
    Release(0);
    // Two fingers that barely move are still a pinch, not two taps.
    input.PressFinger(0, {100, 100});
    input.PressFinger(1, {200, 100});
    // One step for both presses puts the two fingers down in the same frame.
    h.Step();
    input.ReleaseFinger(0);
    input.ReleaseFinger(1);
    h.Step();
    // The mouse wheel's virtual pinch.
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, {270, 480}));
    input.HandleSdlEvent(Wheel(1));
    h.StepSeconds(0.5);
    // One check covers all the gestures above, since none of them may have added a count.
    EXPECT_TRUE(taps.empty());
    // A small wobble within the limit still taps.
    Press(0, {100, 100});
    Move(0, {105, 103});
    Release(0);
    EXPECT_THAT(taps, ElementsAre(1));
}

TEST_F(FingersTest, TheLeftMouseButtonIsOneFingerInScreenPixelsFromTheBottom) {
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, {50, 900}));
    h.Step();
    const Finger* f = input.FindFinger(kMouseFinger);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isMouse);
    EXPECT_EQ(f->screenPosition, Vec2(50, 900));
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, {50, 900}));
    h.Step();
    EXPECT_THAT(taps, ElementsAre(1));
    // Mouse events that SDL makes from touches are not a second finger.
    SDL_Event fake = Mouse(SDL_MOUSEBUTTONDOWN, {10, 10});
    // SDL gives this id to mouse events it makes up from touches. The touch already arrives as a
    // finger event, so accepting these too would count it twice.
    fake.button.which = SDL_TOUCH_MOUSEID;
    input.HandleSdlEvent(fake);
    h.Step();
    EXPECT_TRUE(input.fingers().empty());
}

TEST_F(FingersTest, SdlTouchesBecomeFingersWithSmallIndices) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    // SDL's touch ids can be any number, while the service hands out small indices: this one is
    // found as finger 0.
    e.tfinger.fingerId = 987654;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;  // from the top
    input.HandleSdlEvent(e);
    h.Step();
    const Finger* f = input.FindFinger(0);
    ASSERT_NE(f, nullptr);
    // SDL reports touches as fractions of the window with y from the top. So x is 0.5 * 540 = 270
    // and y is (1 - 0.25) * 960 = 720.
    EXPECT_EQ(f->screenPosition, Vec2(270, 720));
    e.type = SDL_FINGERUP;
    input.HandleSdlEvent(e);
    h.Step();
    EXPECT_THAT(taps, ElementsAre(1));
}

TEST_F(FingersTest, LosingFocusTakesEveryFingerAwayWithoutATap) {
    bool cancelled = false;
    // Losing a finger this way still raises the up event, so listeners can finish what they began;
    // the cancelled flag tells it apart from a real lift.
    auto c = input.onFingerUp.Connect([&](const Finger& f) { cancelled = f.cancelled; });
    input.PressFinger(0, {100, 100});
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleSdlEvent(e);  // pressed and lost in the same frame
    h.Step();
    EXPECT_TRUE(cancelled);
    h.Step();
    EXPECT_TRUE(input.fingers().empty());
    EXPECT_TRUE(taps.empty());
}

TEST_F(FingersTest, FiltersSkipFingersOverOnScreenControls) {
    input.SetOverGuiQuery([](Vec2 p) { return p.y > 800; });  // a bar at the top
    input.PressFinger(0, {100, 900});                         // starts on the bar
    input.PressFinger(1, {100, 100});
    h.Step();
    input.MoveFinger(1, {100, 850});  // slides onto the bar
    h.Step();
    FingerFilter f;
    // By default a finger that started on the bar is skipped, wherever it is now. The other began
    // outside and still counts, although it has since slid onto the bar.
    EXPECT_EQ(input.GetFingers(f).size(), 1u);
    f.ignoreIsOverGui = true;
    EXPECT_TRUE(input.GetFingers(f).empty());
    // Resets the whole filter, so being over the bar now no longer excludes a finger. With the
    // start rule off as well, both fingers count.
    f = {};
    f.ignoreStartedOverGui = false;
    f.requiredFingerCount = 2;
    EXPECT_EQ(input.GetFingers(f).size(), 2u);
    // The required number is exact: two matching fingers do not satisfy a filter that asks for
    // one, and the result is empty.
    f.requiredFingerCount = 1;
    EXPECT_TRUE(input.GetFingers(f).empty());
}

TEST_F(FingersTest, PinchFactorAndCentreOfTwoFingers) {
    input.PressFinger(0, {200, 400});
    input.PressFinger(1, {300, 400});
    h.Step();
    FingerFilter all;
    EXPECT_FLOAT_EQ(PinchScale(input.GetFingers(all)), 1.f);  // nothing moved yet
    input.MoveFinger(0, {150, 400});
    input.MoveFinger(1, {350, 400});
    h.Step();
    FingerList fingers = input.GetFingers(all);
    // The distance grew from 100 to 200 pixels within this frame, hence 2. The centre is (150 +
    // 350) / 2 = 250.
    EXPECT_FLOAT_EQ(PinchScale(fingers), 2.f);
    EXPECT_EQ(ScreenCenter(fingers), Vec2(250, 400));
    input.ReleaseFinger(1);
    input.MoveFinger(0, {100, 400});
    h.Step();
    EXPECT_FLOAT_EQ(PinchScale(input.GetFingers(all)), 1.f);  // one finger never pinches
}

TEST_F(FingersTest, TheMouseWheelPinchesAboutThePointer) {
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, {270, 700}));
    input.HandleSdlEvent(Wheel(1));
    h.Step();
    FingerList fingers = input.GetFingers({});
    ASSERT_EQ(fingers.size(), 2u);
    EXPECT_NEAR(PinchScale(fingers), gesture::kWheelPinchStep, 1e-4);
    EXPECT_NEAR(ScreenCenter(fingers).x, 270, 1e-3);
    EXPECT_NEAR(ScreenCenter(fingers).y, 700, 1e-3);
    // Two notches the other way divide by the step twice. The factor covers this frame alone, so
    // the earlier notch does not enter into it.
    input.HandleSdlEvent(Wheel(-2));
    h.Step();
    EXPECT_NEAR(PinchScale(input.GetFingers({})),
                1.0 / (gesture::kWheelPinchStep * gesture::kWheelPinchStep), 1e-4);
    h.Step();
    EXPECT_FLOAT_EQ(PinchScale(input.GetFingers({})), 1.f);  // still wheel: no change
    // The virtual fingers stay down for a while after the last notch; the small extra time takes
    // the test past their lifting.
    h.StepSeconds(gesture::kWheelPinchHold + 0.05);
    EXPECT_TRUE(input.fingers().empty());
}

TEST_F(FingersTest, ARightButtonDragUpwardsSpreadsTheVirtualFingers) {
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, {270, 480}, SDL_BUTTON_RIGHT));
    h.Step();
    ASSERT_EQ(input.GetFingers({}).size(), 2u);
    // The distance is a fraction of the 540-pixel screen width. Dragging up by exactly that much
    // spreads the fingers by a factor of e.
    const float up = gesture::kRightDragPinchDistance * 540;
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, {300, 480 + up}));
    h.Step();
    FingerList fingers = input.GetFingers({});
    EXPECT_NEAR(PinchScale(fingers), std::exp(1.f), 0.01);
    EXPECT_NEAR(ScreenCenter(fingers).y, 480, 1e-3);  // about the point it was pressed at
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, {300, 480 + up}, SDL_BUTTON_RIGHT));
    // In the first frame the fingers are still listed as released; the second removes them.
    h.Step(2);
    EXPECT_TRUE(input.fingers().empty());
}

}  // namespace

namespace {

TEST_F(FingersTest, FingersCanBePressedOnChosenFrames) {
    const int64_t now = h.engine.time().frameCount;
    input.AtFrame(now + 3, [&] { input.PressFinger(0, {10, 10}); });
    input.AtFrame(now + 4, [&] { input.ReleaseFinger(0); });
    // Two frames reach only now + 2, one short of the press. The next step runs it and the one
    // after that lifts the finger, which makes a tap.
    h.Step(2);
    EXPECT_TRUE(input.fingers().empty());
    h.Step();
    ASSERT_NE(input.FindFinger(0), nullptr);
    EXPECT_TRUE(input.FindFinger(0)->down);
    h.Step();
    EXPECT_THAT(taps, ElementsAre(1));
}

}  // namespace
