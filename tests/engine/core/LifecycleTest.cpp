/*
 * Steps a test engine frame by frame and compares the component hooks that ran with an exact
 * expected sequence. Recorders attached to small object trees append entries such as "a.update" to
 * one shared log, which a test clears between stages so that only the step under examination is
 * left in it. Later tests use the same setup for searches, scene switches, parenting and engine
 * services. The log has to outlive the components that write to it, so the engine must be shut
 * down before the log is destroyed.
 */
#include <gmock/gmock.h>

#include "tests/support/Harness.h"
#include "tests/support/Recorder.h"

using namespace hc;
using namespace hc::testing;
using ::testing::ElementsAre;

namespace {

class LifecycleTest : public HarnessTest {
protected:
    // C++ destroys the members of a derived class before those of its base, so this list goes
    // before the harness does. That order is why TearDown shuts the engine down by hand.
    std::vector<std::string> log;
    // Shut the engine down while the list the hooks write to is still alive.
    void TearDown() override { h.engine.Shutdown(); }
    // The tag becomes the prefix of the recorder's entries. On an active object the create and
    // enable entries are already in the log when this returns, so tests that don't care about them
    // clear the log after adding.
    Recorder* Add(SceneObject* o, const std::string& tag) {
        return o->AddComponent<Recorder>(log, tag);
    }
};

TEST_F(LifecycleTest, HooksRunInTheDocumentedOrderOverAComponentsLife) {
    SceneObject* o = h.Make("a");
    Add(o, "a");
    EXPECT_THAT(log, ElementsAre("a.create", "a.enable"));
    log.clear();
    // Two frames give one start and two update and late pairs: start belongs to the first frame
    // only.
    h.Step(2);
    EXPECT_THAT(log, ElementsAre("a.start", "a.update", "a.late", "a.update", "a.late"));
    log.clear();
    // Switching an object off and on runs its hooks inside the call, without waiting for a frame.
    o->SetActive(false);
    o->SetActive(true);
    // This only schedules the destruction. The check that follows still sees just the disable and
    // enable entries, and the object gets one more update and late update before its last two
    // hooks.
    Destroy(o);
    EXPECT_THAT(log, ElementsAre("a.disable", "a.enable"));
    h.Step();
    EXPECT_THAT(
        log, ElementsAre("a.disable", "a.enable", "a.update", "a.late", "a.disable", "a.destroy"));
}

TEST_F(LifecycleTest, AComponentOnAnInactiveObjectIsCreatedWhenItFirstBecomesActive) {
    SceneObject* parent = h.Make("p");
    // The child's own flag is left alone. It counts as inactive through its parent, which is
    // enough to hold back its create hook, even over a whole frame.
    parent->SetActive(false);
    SceneObject* child = h.Make("c", parent);
    Add(child, "c");
    h.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_THAT(log, ElementsAre("c.create", "c.enable"));
    // Destroying a never-created component runs no hook at all.
    SceneObject* idle = h.Make("idle");
    idle->SetActive(false);
    Add(idle, "idle");
    DestroyImmediate(idle);
    EXPECT_THAT(log, ElementsAre("c.create", "c.enable"));
}

// Disabling and enabling walk from parent to child. Immediate destruction makes two passes: the
// whole tree is disabled parents first, and only then do the destroy hooks run from the deepest
// child up, so a child's destroy hook runs before its parent's.
TEST_F(LifecycleTest, ActivationRunsParentsFirstAndDestructionDestroysChildrenFirst) {
    SceneObject* root = h.Make("root");
    SceneObject* a = h.Make("a", root);
    SceneObject* b = h.Make("b", a);
    Add(root, "root");
    Add(a, "a");
    Add(b, "b");
    log.clear();
    root->SetActive(false);
    EXPECT_THAT(log, ElementsAre("root.disable", "a.disable", "b.disable"));
    log.clear();
    root->SetActive(true);
    EXPECT_THAT(log, ElementsAre("root.enable", "a.enable", "b.enable"));
    log.clear();
    DestroyImmediate(root);
    EXPECT_THAT(log, ElementsAre("root.disable", "a.disable", "b.disable", "b.destroy", "a.destroy",
                                 "root.destroy"));
}

// The frame spent disabled leaves no entry at all, and enabling again does not bring a second
// start, because the component had already started in the first frame.
TEST_F(LifecycleTest, DisablingAComponentStopsItsUpdatesAndEnablingResumesThem) {
    SceneObject* o = h.Make("a");
    Recorder* r = Add(o, "a");
    h.Step();
    log.clear();
    r->SetEnabled(false);
    h.Step();
    r->SetEnabled(true);
    h.Step();
    EXPECT_THAT(log, ElementsAre("a.disable", "a.enable", "a.update", "a.late"));
}

// A component without OnUpdate or OnLateUpdate of its own is not called for it after its first
// frame. The rest keep their order, a subclass that adds the hook gets it, and one destroyed or
// disabled among them changes nothing for the others.
class LateOnly : public Component {
public:
    explicit LateOnly(std::vector<std::string>& log) : log_(log) {}

protected:
    void OnLateUpdate() override { log_.push_back("l.late"); }

private:
    std::vector<std::string>& log_;
};
// Overrides no hook, so whatever the engine does with its instances can show only as a disturbance
// of the others' order.
class Quiet : public Component {};
class LoudQuiet : public Quiet {
public:
    explicit LoudQuiet(std::vector<std::string>& log) : log_(log) {}

protected:
    void OnUpdate() override { log_.push_back("d.update"); }

private:
    std::vector<std::string>& log_;
};

// Compares two whole frames with a fixed list, then disables and destroys one component from
// inside another's update to see that the walk over the remaining ones survives it.
TEST_F(LifecycleTest, OnlyComponentsWithTheirOwnUpdateHooksAreCalledForThem) {
    Recorder* a = Add(h.Make("a"), "a");
    // These forty sit between the first recorder and the rest in creation order, so leaving them
    // out must not shift the components on either side.
    for (int i = 0; i < 40; ++i) h.Make("quiet")->AddComponent<Quiet>();
    h.Make("l")->AddComponent<LateOnly>(log);
    LoudQuiet* d = h.Make("d")->AddComponent<LoudQuiet>(log);
    Add(h.Make("b"), "b");
    // The first frame also contains the start hooks, so it is run and cleared before frames are
    // compared.
    h.Step();
    log.clear();
    h.Step(2);
    // All updates come before all late updates, each group in creation order a, l, d, b. The l
    // component is missing from the first group and d from the second because they lack that hook.
    const std::vector<std::string> frame = {"a.update", "d.update", "b.update",
                                            "a.late",   "l.late",   "b.late"};
    std::vector<std::string> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(log, twice);
    log.clear();
    d->SetEnabled(false);
    // The destruction happens while the updates are being walked, and its target comes later in
    // the list than the component doing it.
    a->onUpdate = [&] { DestroyImmediate(&d->sceneObject()); };
    h.Step();
    // The object behind d is gone after the frame above, so running the same lambda again would
    // use a dangling pointer.
    a->onUpdate = {};
    h.Step();
    EXPECT_THAT(log, ElementsAre("a.update", "b.update", "a.late", "l.late", "b.late", "a.update",
                                 "b.update", "a.late", "l.late", "b.late"));
}

// Three frames pass while the component is disabled and none of them counts as its first. Once
// enabled, it starts and updates within the same frame.
TEST_F(LifecycleTest, StartWaitsForTheFirstFrameTheComponentIsEnabled) {
    SceneObject* o = h.Make("a");
    Recorder* r = Add(o, "a");
    r->SetEnabled(false);
    h.Step(3);
    log.clear();
    r->SetEnabled(true);
    h.Step();
    EXPECT_THAT(log, ElementsAre("a.enable", "a.start", "a.update", "a.late"));
}

TEST_F(LifecycleTest, AComponentAddedDuringUpdateStartsOnTheNextFrame) {
    SceneObject* o = h.Make("a");
    Recorder* r = Add(o, "a");
    h.Step();
    bool added = false;
    r->onUpdate = [&] {
        // Without this guard each later update would add another recorder, and the second frame
        // would not match its list.
        if (!added) {
            added = true;
            Add(o, "b");
        }
    };
    log.clear();
    h.Step();
    // The new component is created and enabled on the spot, between the update and late update of
    // the one that added it, but gets no late update itself in this frame.
    EXPECT_THAT(log, ElementsAre("a.update", "b.create", "b.enable", "a.late"));
    log.clear();
    h.Step();
    // Here b starts before a updates, although a is older: pending starts run ahead of the frame's
    // updates.
    EXPECT_THAT(log, ElementsAre("b.start", "a.update", "b.update", "a.late", "b.late"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsThenReadEmpty) {
    SceneObject* o = h.Make("a");
    Recorder* r = Add(o, "a");
    // References are taken while both targets are alive. After the destruction the raw pointers o
    // and r dangle, and only the references can still be asked.
    Ref<SceneObject> objRef(o);
    Ref<Recorder> compRef(r);
    h.Step();
    log.clear();
    r->onUpdate = [&] { Destroy(o); };
    h.Step();
    // The object still ran its late update in the frame it was destroyed.
    EXPECT_THAT(log, ElementsAre("a.update", "a.late", "a.disable", "a.destroy"));
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(objRef.get(), nullptr);
    // A new object in the same slot does not revive the old reference.
    SceneObject* again = h.Make("b");
    EXPECT_FALSE(objRef);
    EXPECT_TRUE(Ref<SceneObject>(again));
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObjectAndItsOtherComponents) {
    SceneObject* o = h.Make("a");
    Recorder* first = Add(o, "first");
    Add(o, "second");
    h.Step();
    log.clear();
    Destroy(first);
    // Until the end of the frame the doomed component is still found by lookups and still gets its
    // update and late update.
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 2u);
    h.Step();
    EXPECT_THAT(log, ElementsAre("first.update", "second.update", "first.late", "second.late",
                                 "first.disable", "first.destroy"));
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u);
}

// The disable hook of a destroys its sibling b before the walk started by root has reached it. The
// walk must then cope with a child that has vanished.
TEST_F(LifecycleTest, HooksMayDestroyOrReparentObjectsDuringAHierarchyWalk) {
    SceneObject* root = h.Make("root");
    SceneObject* a = h.Make("a", root);
    SceneObject* b = h.Make("b", root);
    Add(a, "a")->onDisable = [&] { DestroyImmediate(b); };
    Add(b, "b");
    log.clear();
    root->SetActive(false);
    // The two entries for b come from its destruction. Its disable hook appears once, so the walk
    // does not run it a second time.
    EXPECT_THAT(log, ElementsAre("a.disable", "b.disable", "b.destroy"));
    EXPECT_EQ(root->ChildCount(), 1u);
}

// The second recorder sits on an object that was inactive from the start, so it was never created
// and hears neither notice. The first hears both at once, without a frame being stepped.
TEST_F(LifecycleTest, ApplicationPauseAndFocusReachEveryCreatedComponent) {
    Add(h.Make("a"), "a");
    SceneObject* off = h.Make("off");
    off->SetActive(false);
    Add(off, "off");
    log.clear();
    h.engine.NotifyPause(true);
    h.engine.NotifyFocus(false);
    EXPECT_THAT(log, ElementsAre("a.pause", "a.blur"));
}

TEST_F(LifecycleTest, TheFrameRunsItsPhasesInOrder) {
    // Writes the name of each phase as it is announced. An announcement comes before the work of
    // its phase, so "routines" stands ahead of "routine" and "endOfFrame" ahead of "a.disable".
    struct PhaseSpy : EngineService {
        explicit PhaseSpy(Engine&) {}
        std::vector<std::string>* log = nullptr;
        void OnPhase(FramePhase p) override {
            static const char* names[] = {"platform", "input",      "pointer", "routines",
                                          "tweens",   "endOfFrame", "render"};
            // The phase value is used directly as an index, so the names must stay in the order of
            // the enum and cover each phase that is announced.
            log->push_back(names[int(p)]);
        }
    };
    h.engine.Service<PhaseSpy>().log = &log;
    SceneObject* o = h.Make("a");
    Recorder* r = Add(o, "a");
    // The log is passed as a parameter instead of being captured. A coroutine copies its
    // parameters, here a reference, into its own frame, while captures stay in the lambda object,
    // a temporary that is gone by the time the routine resumes.
    r->StartRoutine([](std::vector<std::string>& l) -> Routine {
        for (;;) {
            co_await NextFrame();
            l.push_back("routine");
        }
    }(log));
    r->onUpdate = [&] { Destroy(o); };
    log.clear();
    h.Step();
    EXPECT_THAT(log, ElementsAre("platform", "input", "pointer", "a.start", "a.update", "routines",
                                 "routine", "tweens", "a.late", "endOfFrame", "a.disable",
                                 "a.destroy", "render"));
}

// The markers are added in the order m1, m0, m2, yet the search returns m0 first, because it goes
// down through child "a" before it looks at "b".
TEST_F(LifecycleTest, FindOperationsSearchDepthFirstInSceneOrder) {
    struct Marker : Component {};
    SceneObject* r1 = h.Make("r1");
    SceneObject* r1a = h.Make("a", r1);
    SceneObject* r1b = h.Make("b", r1);
    SceneObject* r2 = h.Make("r2");
    Marker* m1 = r1b->AddComponent<Marker>();
    Marker* m0 = h.Make("deep", r1a)->AddComponent<Marker>();
    Marker* m2 = r2->AddComponent<Marker>();
    EXPECT_EQ(h.engine.FindObjectOfType<Marker>(), m0);
    EXPECT_EQ(h.engine.FindObjectsOfType<Marker>(), (std::vector<Marker*>{m0, m1, m2}));
    r1a->SetActive(false);
    EXPECT_EQ(h.engine.FindObjectOfType<Marker>(), m1);
    EXPECT_EQ(h.engine.FindObjectOfType<Marker>(true), m0);
    EXPECT_EQ(h.engine.FindObject("b"), r1b);
    // The path search from the engine skips inactive objects, while FindChild on the next line
    // still reaches the same object from its parent.
    EXPECT_EQ(h.engine.FindObject("r1/a/deep"), nullptr);  // inactive
    EXPECT_EQ(r1->FindChild("a/deep"), m0->sceneObject().parent()->GetChild(0));
    // Counts m0, which is inactive, and m1; the third marker lies under the other root.
    EXPECT_EQ(r1->GetComponentsInChildren<Marker>(true).size(), 2u);
}

TEST_F(LifecycleTest, SceneSwitchHappensAtTheEndOfTheFrameAndKeepsMarkedObjects) {
    int built = 0;
    h.engine.scenes().Register("Next", [&](Scene& s) {
        ++built;
        s.CreateObject("fresh");
    });
    SceneObject* kept = h.Make("kept");
    Add(kept, "kept");
    kept->KeepAcrossScenes();
    SceneObject* gone = h.Make("gone");
    Add(gone, "gone");
    // References are used because the raw pointer to the lost object must not be touched after the
    // switch.
    Ref<SceneObject> goneRef(gone), keptRef(kept);
    log.clear();
    // Loading only records the request: the builder has not run when this returns, and runs once
    // during the next frame.
    h.engine.scenes().Load("Next");
    EXPECT_EQ(built, 0);
    h.Step();
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(goneRef);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(h.engine.scenes().active().name(), "Next");
    EXPECT_NE(h.engine.FindObject("fresh"), nullptr);
    EXPECT_THAT(log, ::testing::Contains("gone.destroy"));
    EXPECT_THAT(log, ::testing::Not(::testing::Contains("kept.destroy")));
    h.engine.scenes().Load("Nowhere");
    EXPECT_TRUE(h.log.Contains("Scene 'Nowhere' is not registered", LogLevel::Error));
}

TEST_F(LifecycleTest, SiblingOrderAndReparentingKeepWorldOrLocalValues) {
    SceneObject* p = h.Make("p");
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalScale({2, 2, 2});
    SceneObject* c = h.Make("c");
    c->transform().SetLocalPosition({4, 0, 0});
    // Passing true keeps the world placement, so the local values are worked out against the
    // parent: (4 - 10) / 2 = -3 for x, and 1 / 2 = 0.5 for the scale.
    c->SetParent(p, true);
    EXPECT_NEAR(c->transform().position().x, 4.f, 1e-5);
    EXPECT_NEAR(c->transform().localPosition().x, -3.f, 1e-5);
    EXPECT_NEAR(c->transform().localScale().x, 0.5f, 1e-6);
    // Passing false keeps the local values instead, so the object stays at local x -3 and moves in
    // the world.
    c->SetParent(nullptr, false);
    EXPECT_NEAR(c->transform().localPosition().x, -3.f, 1e-5);
    EXPECT_EQ(c->parent(), nullptr);

    // By now c has been detached, so these two are the only children and take the places 0 and 1.
    SceneObject* a = h.Make("a", p);
    SceneObject* b = h.Make("b", p);
    b->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(a->SiblingIndex(), 1);
    p->SetParent(a);  // refused: would make a cycle
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_TRUE(h.log.Contains("under itself", LogLevel::Error));
}

// Moving an object under an inactive parent changes its effective state just as SetActive would,
// and the hooks run within the call. Coming back gives an enable but no second create.
TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDisablesAndBackEnables) {
    SceneObject* off = h.Make("off");
    off->SetActive(false);
    SceneObject* o = h.Make("o");
    Add(o, "o");
    log.clear();
    o->SetParent(off);
    o->SetParent(nullptr);
    EXPECT_THAT(log, ElementsAre("o.disable", "o.enable"));
}

}  // namespace

namespace {
// Sends each notice to a service and to a component that share one log. The service's entry comes
// first both times, so it can react before any component does.
TEST(EngineServiceTest, ServicesHearPauseAndFocusBeforeComponents) {
    hc::testing::Harness h;
    std::vector<std::string> log;
    struct Spy : EngineService {
        explicit Spy(Engine&) {}
        std::vector<std::string>* log = nullptr;
        void OnApplicationPause(bool p) override {
            log->push_back(p ? "service.pause" : "service.resume");
        }
        void OnApplicationFocus(bool f) override {
            log->push_back(f ? "service.focus" : "service.blur");
        }
    };
    h.engine.Service<Spy>().log = &log;
    h.Make("a")->AddComponent<Recorder>(log, "a");
    log.clear();
    h.engine.NotifyFocus(false);
    h.engine.NotifyPause(true);
    EXPECT_THAT(log, ElementsAre("service.blur", "a.blur", "service.pause", "a.pause"));
    // The log is declared after the harness and so is destroyed before it. Shutting down here lets
    // the recorder's last hooks write while the log still exists.
    h.engine.Shutdown();
}
}  // namespace
