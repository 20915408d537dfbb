#include <gmock/gmock.h>

#include "tests/engine/ui/pointer/PointerFixture.h"

using namespace hc;
using namespace hc::input;
using namespace hc::testing;
using ::testing::ElementsAre;

namespace {

TEST_F(PointerTest, AClickIsADownAndUpOnTheSameElement) {
    Button("A", {200, 200}, {-300, 0});
    Button("B", {200, 200}, {300, 0});
    Tap(At({-300, 0}));
    EXPECT_THAT(log, ElementsAre("A.enter", "A.down", "A.select", "A.up", "A.click", "A.exit"));
    log.clear();
    // Pressed on A, released on B: A lets go, nobody clicks.
    Press(0, At({-300, 0}));
    Move(0, At({300, 0}));
    Release(0);
    EXPECT_THAT(
        log, ElementsAre("A.enter", "A.down", "A.select", "A.exit", "B.enter", "A.up", "B.exit"));
    log.clear();
    // Pressed on nothing, released on A: no click either.
    Press(0, At({0, 500}));
    Move(0, At({-300, 0}));
    Release(0);
    EXPECT_THAT(log, ElementsAre("A.enter", "A.exit"));
}

TEST_F(PointerTest, EnterAndExitHappenOnlyWhilePressed) {
    Button("A", {200, 200});
    // The mouse moving over A with no button held is no finger: nothing happens.
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, At({0, 0})));
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, At({10, 0})));
    h.Step();
    EXPECT_TRUE(log.empty());
    // Held: sliding off and back on.
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, At({0, 0})));
    h.Step();
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, At({300, 0})));
    h.Step();
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, At({0, 0})));
    h.Step();
    input.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, At({0, 0})));
    h.Step();
    EXPECT_THAT(log, ElementsAre("A.enter", "A.down", "A.select", "A.exit", "A.enter", "A.up",
                                 "A.click", "A.exit"));
    // The wheel's pinch fingers over a control press nothing.
    log.clear();
    Button("Bar", {1000, 100}, {0, 600});
    input.HandleSdlEvent(Mouse(SDL_MOUSEMOTION, At({0, 600})));
    input.HandleSdlEvent(Wheel(1));
    h.StepSeconds(0.5);
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerTest, EventsGoToTheTopmostElementAndBubbleToTheNearestHandler) {
    SceneObject* panel = Button("Panel", {600, 600});
    Box("Icon", {100, 100}, {0, 0}, panel);  // no handler of its own
    SceneObject* slots = Box("Slots", {100, 100}, {200, 0}, panel);
    auto* handlers = slots->AddComponent<ui::PointerHandlers>();
    handlers->onClick = [&](ui::PointerEventData&) { log.push_back("Slots.click"); };
    // A higher canvas covers the right-hand side.
    SceneObject* top = h.Make("Top");
    top->AddComponent<RectTransform>();
    auto* topCanvas = top->AddComponent<ui::Canvas>();
    top->AddComponent<ui::CanvasScaler>();
    topCanvas->SetScreenSize({540, 960});
    topCanvas->sortingOrder = 10;
    Button("Cover", {200, 200}, {400, 300}, top);

    Tap(At({0, 0}));
    EXPECT_THAT(log, ElementsAre("Panel.enter", "Panel.down", "Panel.select", "Panel.up",
                                 "Panel.click", "Panel.exit"));
    log.clear();
    // The slot component clicks; its empty down and enter slots let those bubble to the panel.
    Tap(At({200, 0}));
    EXPECT_THAT(log, ElementsAre("Panel.enter", "Panel.down", "Panel.select", "Panel.up",
                                 "Slots.click", "Panel.exit"));
    log.clear();
    Tap(At({400, 300}));
    EXPECT_THAT(log, ElementsAre("Cover.enter", "Cover.down", "Cover.select", "Cover.up",
                                 "Cover.click", "Cover.exit"));
    EXPECT_EQ(events.selected(), top->GetChild(0));
}

TEST_F(PointerTest, FingersKnowWhetherTheyAreOverControlsAndPaintingTapsIgnoreThem) {
    Button("A", {200, 200});
    auto* tap = h.Make("painting")->AddComponent<TapDetector>();
    int taps = 0;
    auto c = tap->onTap.Connect([&](const Finger&) { ++taps; });
    Press(0, At({0, 0}));
    const Finger* f = input.FindFinger(0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->startedOverGui);
    EXPECT_TRUE(ui::IsPointerOverUI(*f));
    Release(0);
    EXPECT_EQ(taps, 0);
    Tap(At({0, 500}));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(ui::IsPointerOverUI(At({0, 500})));
}

TEST_F(PointerTest, LosingFocusCancelsThePressWithoutAClick) {
    Button("A", {200, 200});
    Press(0, At({0, 0}));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleSdlEvent(e);
    h.Step(2);
    EXPECT_THAT(log, ElementsAre("A.enter", "A.down", "A.select", "A.cancel", "A.up", "A.exit"));
    log.clear();
    // The same through the event system, for a host that learns of focus loss some other way.
    Press(0, At({0, 0}));
    events.CancelAll();
    h.Step(2);
    EXPECT_THAT(log, ElementsAre("A.enter", "A.down", "A.select", "A.cancel", "A.up", "A.exit"));
    EXPECT_TRUE(input.fingers().empty());
}

TEST_F(PointerTest, AHandlerDestroyingItsObjectMidEventIsSafe) {
    SceneObject* a = Button("A", {200, 200});
    auto* slots = a->AddComponent<ui::PointerHandlers>();
    slots->onDown = [&](ui::PointerEventData&) { DestroyImmediate(a); };
    Tap(At({0, 0}));
    h.Step();
    EXPECT_THAT(log, ElementsAre("A.enter", "A.down"));
}

}  // namespace
