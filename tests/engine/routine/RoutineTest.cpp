/*
 * Runs coroutine routines on a component in a headless harness and checks when their bodies resume
 * or get cut off. Each routine appends a word to a shared list, so the order and number of entries
 * show how far its body got. A test starts a routine, steps frames, then compares the list, often
 * stepping well past a wait to prove that a stopped routine stays silent.
 */
#include <gmock/gmock.h>

#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::testing;

namespace {

struct Owner : Component {};

class RoutineTest : public HarnessTest {
protected:
    Owner* owner = h.Make("owner")->AddComponent<Owner>();
    std::vector<std::string> steps;
    // Shut the engine down while the list the hooks write to is still alive.
    void TearDown() override { h.engine.Shutdown(); }
};

// The list is held by reference and must outlive the routine, while the mark is held by value
// because it is read only after the wait.
Routine WaitThenMark(std::vector<std::string>& steps, double seconds, std::string mark) {
    steps.push_back("begin");
    co_await Wait(seconds);
    steps.push_back(std::move(mark));
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenResumesWhenTheWaitIsOver) {
    owner->StartRoutine(WaitThenMark(steps, 1.0, "done"));
    EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
    // Sixty steps make one second, so 59 leave the wait just short and the next one ends it.
    h.Step(59);
    EXPECT_EQ(steps.size(), 1u);
    h.Step(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"begin", "done"}));
}

TEST_F(RoutineTest, WaitFollowsScaledTimeAndWaitRealtimeDoesNot) {
    h.engine.time().timeScale = 0.5f;
    owner->StartRoutine(WaitThenMark(steps, 1.0, "scaled"));
    // The list comes in as a parameter, not a capture: the closure is a temporary that is gone by
    // the time the body resumes.
    owner->StartRoutine([](std::vector<std::string>& s) -> Routine {
        co_await WaitRealtime(1.0);
        s.push_back("real");
    }(steps));
    // At half speed these 60 steps add 1.0 s of real time but only 0.5 s of scaled time; the next
    // 60 complete the scaled second.
    h.Step(60);
    EXPECT_THAT(steps, ::testing::ElementsAre("begin", "real"));
    h.Step(60);
    EXPECT_THAT(steps, ::testing::ElementsAre("begin", "real", "scaled"));
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedOrDestroyedOrStoppedByHandle) {
    RoutineHandle a = owner->StartRoutine(WaitThenMark(steps, 0.5, "a"));
    EXPECT_TRUE(a.IsRunning());
    owner->sceneObject().SetActive(false);
    EXPECT_FALSE(a.IsRunning());
    owner->sceneObject().SetActive(true);  // reactivating does not bring it back
    h.StepSeconds(1);
    EXPECT_THAT(steps, ::testing::ElementsAre("begin"));

    RoutineHandle b = owner->StartRoutine(WaitThenMark(steps, 0.5, "b"));
    owner->StopRoutine(b);
    Owner* other = h.Make("other")->AddComponent<Owner>();
    RoutineHandle c = other->StartRoutine(WaitThenMark(steps, 0.5, "c"));
    Destroy(&other->sceneObject());
    h.StepSeconds(1);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_FALSE(c.IsRunning());
    // One "begin" each from a, b and c, and no marks, though the step ran past their 0.5 s waits.
    EXPECT_THAT(steps, ::testing::ElementsAre("begin", "begin", "begin"));
    EXPECT_EQ(h.engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirCallerAndDieWithIt) {
    auto inner = [](std::vector<std::string>& s) -> Routine {
        s.push_back("inner.begin");
        co_await NextFrame();
        s.push_back("inner.end");
    };
    auto outer = [&](std::vector<std::string>& s) -> Routine {
        s.push_back("outer.begin");
        co_await inner(s);
        s.push_back("outer.after");
        co_await Wait(10);
        s.push_back("never");
    };
    RoutineHandle hnd = owner->StartRoutine(outer(steps));
    // A single step finishes the inner routine and carries the outer one on to its own wait.
    h.Step();
    EXPECT_THAT(steps,
                ::testing::ElementsAre("outer.begin", "inner.begin", "inner.end", "outer.after"));
    owner->StopRoutine(hnd);
    h.StepSeconds(11);
    EXPECT_EQ(steps.size(), 4u);
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrDeactivateItsOwnObject) {
    RoutineHandle self;
    // The handle is assigned only once StartRoutine returns, so the body must wait a frame before
    // reading it through the pointer.
    self = owner->StartRoutine(
        [](Owner* o, RoutineHandle* me, std::vector<std::string>& s) -> Routine {
            co_await NextFrame();
            s.push_back("stopping");
            o->StopRoutine(*me);
            co_await NextFrame();
            s.push_back("after stop");
        }(owner, &self, steps));
    Owner* second = h.Make("second")->AddComponent<Owner>();
    second->StartRoutine([](Owner* o, std::vector<std::string>& s) -> Routine {
        co_await NextFrame();
        o->sceneObject().SetActive(false);
        // Still recorded, because deactivating takes effect at the next co_await and does not cut
        // the body off mid-run.
        s.push_back("hid");
        co_await NextFrame();
        s.push_back("after hide");
    }(second, steps));
    h.Step(3);
    EXPECT_THAT(steps, ::testing::ElementsAre("stopping", "hid"));
    EXPECT_EQ(h.engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilPollsEachFrame) {
    bool ready = false;
    owner->StartRoutine([](bool& r, std::vector<std::string>& s) -> Routine {
        co_await WaitUntil([&] { return r; });
        s.push_back("ready");
    }(ready, steps));
    h.Step(5);
    EXPECT_TRUE(steps.empty());
    ready = true;
    h.Step();
    EXPECT_THAT(steps, ::testing::ElementsAre("ready"));
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    owner->sceneObject().SetActive(false);
    RoutineHandle hnd = owner->StartRoutine(WaitThenMark(steps, 0, "x"));
    EXPECT_FALSE(hnd.IsRunning());
    // Even "begin" is missing, so the body was never entered.
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(h.log.Contains("not active", LogLevel::Warning));
}

}  // namespace
