/*
 * Presses simulated fingers on a 540 × 960 screen and checks what tap detection, item selection,
 * camera dragging and position constraints make of them. The press, move and release helpers each
 * step a frame, so an input has taken effect before the next check. The shared camera shows world
 * (0, 0) at pixel (270, 480), and the expected numbers follow from that. The selector tests feed a
 * finger selector from a tap detector and read the names logged by the items it selects. The
 * constraint tests set a position, step one frame and read it back.
 */
#include <gmock/gmock.h>

#include "engine/core/BuildPaths.h"
#include "tests/engine/input/InputFixture.h"

using namespace hc;
using namespace hc::input;
using namespace hc::testing;
using ::testing::ElementsAre;

namespace {

// One world unit per pixel: the camera at (cx, cy) sees x in cx ± 270 and y in cy ± 480.
class GesturesTest : public InputTest {
protected:
    SceneObject* camObject = h.Make("camera");
    // A half height of 480 shows 960 units over 960 pixels, and the width follows from the aspect:
    // 480 × 540 / 960 = 270 either way. It takes camObject, so it must stay declared after it.
    std::shared_ptr<OrthoViewCamera> cam =
        std::make_shared<OrthoViewCamera>(camObject, 480.f, Vec2(540, 960));
    void SetUp() override {
        InputTest::SetUp();
        camObject->transform().SetPosition({0, 0, -10});
        input.SetDefaultCamera(cam);
    }
};

// Pixel (370, 580) less the screen centre (270, 480) is world (100, 100). The listener
// "tap-second" is connected last yet logs before the count and the world point: the order goes by
// signal first, and by connection only within one signal.
TEST_F(GesturesTest, ATapRaisesTapThenCountThenWorldPointWithListenersInTheOrderAdded) {
    auto* tap = h.Make("painting")->AddComponent<TapDetector>();
    std::vector<std::string> log;
    auto a = tap->onTap.Connect([&](const Finger&) { log.push_back("tap-first"); });
    auto b = tap->onTapCount.Connect([&](int n) { log.push_back("count" + std::to_string(n)); });
    auto c = tap->onTapWorld.Connect([&](Vec3 w) {
        log.push_back("world " + std::to_string(int(w.x)) + "," + std::to_string(int(w.y)));
    });
    auto d = tap->onTap.Connect([&](const Finger&) { log.push_back("tap-second"); });
    Tap({370, 580});
    Tap({370, 580});
    EXPECT_THAT(log, ElementsAre("tap-first", "tap-second", "count1", "world 100,100",  //
                                 "tap-first", "tap-second", "count2", "world 100,100"));
}

TEST_F(GesturesTest, RequiredTapCountsAndGuiFingersFilterTaps) {
    SceneObject* o = h.Make("painting");
    auto* doubles = o->AddComponent<TapDetector>();
    // The count must equal 2 exactly, so of four quick taps, counted 1 to 4, just the second gets
    // through. The interval of 2 below passes multiples instead, hence 2 and 4.
    doubles->requiredTapCount = 2;
    auto* everyOther = o->AddComponent<TapDetector>();
    everyOther->requiredTapInterval = 2;
    std::vector<int> d, e;
    auto c1 = doubles->onTapCount.Connect([&](int n) { d.push_back(n); });
    auto c2 = everyOther->onTapCount.Connect([&](int n) { e.push_back(n); });
    for (int i = 0; i < 4; ++i) Tap({100, 100});
    EXPECT_THAT(d, ElementsAre(2));
    EXPECT_THAT(e, ElementsAre(2, 4));
    // A tap that starts on a button does not reach the painting.
    input.SetOverGuiQuery([](Vec2) { return true; });
    // The pause is meant to end the run of taps, so that the next two count as 1 and 2. Counted on
    // as 5 and 6 they would miss the required 2 anyway, and the check would say nothing about the
    // button.
    h.StepSeconds(1);
    Tap({100, 100});
    Tap({100, 100});
    EXPECT_THAT(d, ElementsAre(2));
    // Disabled, it hears nothing.
    input.SetOverGuiQuery({});
    doubles->SetEnabled(false);
    h.StepSeconds(1);
    Tap({100, 100});
    Tap({100, 100});
    EXPECT_THAT(d, ElementsAre(2));
}

// Adds one selector fed by one tap detector, and items that append their name to picked when
// selected, so a test can compare the whole sequence of picks.
class SelectorTest : public GesturesTest {
protected:
    std::shared_ptr<vector::VectorArt> face = std::make_shared<vector::VectorArt>(
        vector::VectorArt::FromFile(std::string(hc::ArtDir()) + "/@twemoji/svg/1f600.svg"));
    FingerSelector* selector = nullptr;
    TapDetector* tap = nullptr;
    std::vector<std::string> picked;
    // Keeps the connections made inside Item after that call returns. Declared after picked, they
    // are destroyed before the list their callbacks write to.
    std::vector<Connection> held;

    void SetUp() override {
        GesturesTest::SetUp();
        // A fatal failure here also skips the test body, so no test runs against art that did not
        // load.
        ASSERT_TRUE(face->Ok()) << face->Error();
        SceneObject* driver = h.Make("driver");
        tap = driver->AddComponent<TapDetector>();
        selector = driver->AddComponent<FingerSelector>();
        // Connecting during SetUp puts the selector ahead of any onTap listener a test adds, which
        // the listener order test below depends on.
        selector->ListenTo(*tap);
    }
    Selectable* Item(const std::string& name, Vec3 at, HitArea area, int order = 0,
                     float scale = 1) {
        SceneObject* o = h.Make(name);
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(Vec3(scale));
        auto* s = o->AddComponent<Selectable>();
        s->hitArea = std::move(area);
        s->sortingOrder = order;
        // The name is captured by value because the parameter is a reference that may not outlive
        // this call, while the callback runs at a later tap.
        held.push_back(
            s->onSelected.Connect(s, [this, name](Selectable&) { picked.push_back(name); }));
        return s;
    }
    // World (x, y) to the screen pixel that shows it.
    void TapWorld(float x, float y) {
        // Half the screen is added to each axis, which is right only while the camera is at x = y
        // = 0 with size 480. After a zoom, call Tap with pixels instead.
        Tap({x + 270, y + 480});
        // Each tap starts from an empty selection, so its result does not hang on the one before.
        // Tests about the selection itself use Tap.
        selector->DeselectAll();
    }
};

TEST_F(SelectorTest, PicksTheTopmostItemByItsRealShape) {
    // A 144-unit face (36 art units × 4) on top of a box that covers all of it.
    Item("box", {0, 0, 0}, HitArea::Box({-100, -100, 200, 200}), 0);
    // The face spans ±72. The point (-68, 68) is inside that square but about 96 from the centre,
    // so it falls through to the box, as does (90, -90), which is outside the square but within
    // the box's ±100.
    Item("face", {0, 0, 0}, HitArea::Art(face, 4), 1);
    TapWorld(0, 0);     // inside the face's circle
    TapWorld(-68, 68);  // inside the face's square view box, outside its round shape
    TapWorld(90, -90);  // the box alone
    TapWorld(150, 0);   // nothing at all
    EXPECT_THAT(picked, ElementsAre("face", "box", "box"));
}

// With the camera at z -10 the items are 15, 11 and 15 away. The one at 11 wins over both an item
// added before it and one added after it.
TEST_F(SelectorTest, AmongEqualOrdersTheNearerItemThenTheLaterOneWins) {
    Item("far", {0, 0, 5}, HitArea::Circle({0, 0}, 50));
    Item("near", {0, 0, 1}, HitArea::Circle({0, 0}, 50));
    Item("later", {0, 0, 5}, HitArea::Circle({0, 0}, 50));
    TapWorld(0, 0);
    EXPECT_THAT(picked, ElementsAre("near"));
}

TEST_F(SelectorTest, ATinyItemIsHitWithinTheMinimumHitSize) {
    // 0.04 of the 540-pixel side: a 21.6-pixel box, so 10.8 pixels either way of the centre.
    Item("speck", {0, 0, 0}, HitArea::Art(face, 0.05f));  // 1.8 pixels across
    // Both axes are within 10.8, though the point is about 12.7 from the centre: the minimum area
    // is a box, not a circle. The next tap, 12 to the side, is outside it.
    TapWorld(9, -9);
    TapWorld(12, 0);
    EXPECT_THAT(picked, ElementsAre("speck"));
    // A zoomed-in camera makes it big enough to need no help: then only its shape counts.
    cam->SetSize(4.8f);  // 100 pixels per unit: the speck is 180 pixels wide
    // The speck now reaches 90 pixels either way, so (80, 80) is inside its square but about 113
    // from the centre, outside the round shape. TapWorld left nothing selected, so an empty
    // selection means this tap missed.
    Tap({270 + 80, 480 + 80});
    EXPECT_TRUE(selector->selected().empty());
    Tap({270 + 10, 480 + 10});
    EXPECT_EQ(picked.size(), 2u);
}

// The cup covers x 2 to 14. At x = 5 it is hit exactly, while the speck of radius 1 is hit only
// through its 10.8-pixel allowance, so the cup wins despite its lower sorting order. At x = -5 the
// cup is 13 from its centre, and the speck's allowance decides.
TEST_F(SelectorTest, AnExactHitBeatsANeighboursMinimumHitBox) {
    Item("speck", {0, 0, 0}, HitArea::Circle({0, 0}, 1), 5);
    Item("cup", {8, 0, 0}, HitArea::Circle({0, 0}, 6), 0);
    TapWorld(5, 0);  // inside the cup, and within the speck's finger-sized box
    TapWorld(-5, 0);
    EXPECT_THAT(picked, ElementsAre("cup", "speck"));
}

TEST_F(SelectorTest, SelectionLastsUntilDeselectedAndDisabledItemsCannotBePicked) {
    // Items at x -100 and 100 appear at pixels 170 and 370, on the screen's middle row at 480.
    Selectable* a = Item("a", {-100, 0, 0}, HitArea::Circle({0, 0}, 20));
    Selectable* b = Item("b", {100, 0, 0}, HitArea::Circle({0, 0}, 20));
    std::vector<std::string> dropped;
    auto c = a->onDeselected.Connect(a, [&](Selectable&) { dropped.push_back("a"); });
    Tap({170, 480});
    EXPECT_TRUE(a->isSelected());
    Tap({270, 480});  // nothing there: the selection stays
    EXPECT_TRUE(selector->AnySelected());
    Tap({370, 480});  // one at a time
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_THAT(dropped, ElementsAre("a"));
    selector->DeselectAll();
    EXPECT_FALSE(selector->AnySelected());
    a->SetEnabled(false);
    h.StepSeconds(1);
    Tap({170, 480});
    EXPECT_FALSE(a->isSelected());
    EXPECT_THAT(picked, ElementsAre("a", "b"));
}

TEST_F(SelectorTest, TheSelectorListenerRunsBeforeOnesAddedAfterIt) {
    Item("a", {0, 0, 0}, HitArea::Circle({0, 0}, 20));
    bool sawSelection = false;
    // Connected after the selector's own listener, this one already sees the selection made by the
    // same tap.
    auto c = tap->onTap.Connect([&](const Finger&) { sawSelection = selector->AnySelected(); });
    Tap({270, 480});
    EXPECT_TRUE(sawSelection);
}

// A failed load still yields an art object that can be put in a hit area, so the tap has to cope
// with it: no pick, and a warning in the log.
TEST_F(SelectorTest, MissingArtIsReportedAndHitsNothing) {
    auto missing =
        std::make_shared<vector::VectorArt>(vector::VectorArt::FromFile("/no/such/art.svg"));
    Item("ghost", {0, 0, 0}, HitArea::Art(missing, 1));
    TapWorld(0, 0);
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(h.log.Contains("hit area", LogLevel::Warning));
}

// One camera position to correct against a square plane, with the x and y expected after one
// frame.
struct FitCase {
    const char* name;
    float planeMin, planeMax;  // both axes
    Vec3 cameraAt;
    Vec2 expected;
};

// Where the plane is larger than the view, the camera stays half a view inside its edge: 1000 -
// 270 = 730 across and 1000 - 480 = 520 up. Where it is smaller, the camera goes to the plane's
// middle: -200 to 700 is 900 tall, less than 960, so y becomes 250, while x is clamped to -200 +
// 270 = 70.
TEST_F(GesturesTest, TheOrthographicConstraintKeepsTheViewInsideThePlaneOrCentresIt) {
    // The camera sees ±270 across and ±480 up and down.
    const FitCase cases[] = {
        {"inside stays", -1000, 1000, {100, -200, -10}, {100, -200}},
        {"clamped at the upper right", -1000, 1000, {900, 900, -10}, {730, 520}},
        {"clamped at the lower left", -1000, 1000, {-900, -900, -10}, {-730, -520}},
        {"fits across, too tall: clamped across, centred up and down",
         -200,
         700,
         {0, 0, -10},
         {70, 250}},
        {"narrower than both: centred", 100, 300, {-500, 900, -10}, {200, 200}},
    };
    SceneObject* boundary = h.Make("boundary");
    auto* plane = boundary->AddComponent<PanLimitPlane>();
    auto* constraint = camObject->AddComponent<OrthographicConstraint>();
    constraint->plane = plane;
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        plane->MinX = plane->MinY = c.planeMin;
        plane->MaxX = plane->MaxY = c.planeMax;
        camObject->transform().SetPosition(c.cameraAt);
        h.Step();
        const Vec3 p = camObject->transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3);
        EXPECT_FLOAT_EQ(p.z, -10);
    }
}

TEST_F(GesturesTest, ThePlaneIsInItsObjectsSpaceAndUnclampedAxesAreFree) {
    SceneObject* boundary = h.Make("boundary");
    boundary->transform().SetPosition({1000, 0, 0});
    boundary->transform().SetLocalScale({2, 2, 1});
    auto* plane = boundary->AddComponent<PanLimitPlane>();
    // Scale and position both apply: 1000 + 2 × -500 = 0 and 1000 + 2 × 500 = 2000. The camera's
    // least x is therefore 0 + 270. In y the plane is far shorter than the view and would centre
    // it, but with clampY off the 3000 stays.
    plane->MinX = -500, plane->MaxX = 500;  // world 0 .. 2000
    plane->MinY = -10, plane->MaxY = 10;
    plane->clampY = false;
    auto* constraint = camObject->AddComponent<OrthographicConstraint>();
    constraint->plane = plane;
    camObject->transform().SetPosition({-5000, 3000, -10});
    h.Step();
    EXPECT_NEAR(camObject->transform().position().x, 270, 1e-3);
    EXPECT_NEAR(camObject->transform().position().y, 3000, 1e-3);
}

TEST_F(GesturesTest, TheLocalPositionConstraintClampsEachChosenAxis) {
    SceneObject* o = h.Make("pivot");
    auto* c = o->AddComponent<LocalPositionConstraint>();
    c->clampZ = true, c->minZ = -50, c->maxZ = -5;
    c->clampX = true, c->minX = 0, c->maxX = 10;
    // x is above its maximum and drops to 10, z is above its maximum and drops to -5, and y keeps
    // 99 because its clamp was not turned on.
    o->transform().SetLocalPosition({20, 99, 0});
    h.Step();
    EXPECT_EQ(o->transform().localPosition(), Vec3(10, 99, -5));
}

TEST_F(GesturesTest, OneFingerDragPansTheCameraOppositeAndGlidesOnAfterRelease) {
    auto* drag = camObject->AddComponent<CameraDrag>();
    Press(0, {300, 300});
    // Five moves of 10 pixels, a frame each, add up to 50 units and leave the drag with a speed to
    // glide on at release.
    for (int i = 1; i <= 5; ++i) Move(0, {300 + 10.f * i, 300});
    // The painting followed the finger: the camera went the other way by as much.
    EXPECT_NEAR(camObject->transform().position().x, -50, 1e-3);
    EXPECT_NEAR(camObject->transform().position().y, 0, 1e-3);
    Release(0);
    const float atRelease = camObject->transform().position().x;
    h.Step(10);
    EXPECT_LT(camObject->transform().position().x, atRelease - 5);  // inertia
    // Three seconds outlast the glide. The velocity must then be exactly zero, not merely small,
    // or the camera would creep on.
    h.StepSeconds(3);
    const float rest = camObject->transform().position().x;
    h.Step(5);
    EXPECT_FLOAT_EQ(camObject->transform().position().x, rest);  // and it comes to rest
    EXPECT_EQ(drag->velocity(), Vec3(0.f));
}

TEST_F(GesturesTest, TwoFingersOrAFingerStartedOnAButtonDoNotDragTheCamera) {
    camObject->AddComponent<CameraDrag>();
    // Both fingers go down before the frame is stepped. Two calls to Press would give a frame with
    // one finger down, which is a drag.
    input.PressFinger(0, {100, 100});
    input.PressFinger(1, {200, 100});
    h.Step();
    input.MoveFinger(0, {150, 150});
    input.MoveFinger(1, {250, 150});
    h.Step();
    EXPECT_EQ(camObject->transform().position(), Vec3(0, 0, -10));
    input.ReleaseFinger(0);
    input.ReleaseFinger(1);
    h.Step();
    // The first two fingers are up by now, so finger 2 is alone and its start over the GUI is what
    // keeps the camera still.
    input.SetOverGuiQuery([](Vec2) { return true; });
    Press(2, {100, 100});
    Move(2, {200, 200});
    EXPECT_EQ(camObject->transform().position(), Vec3(0, 0, -10));
}

}  // namespace
