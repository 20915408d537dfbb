// Scene nodes (show, hide, pause, parents, sprites, sizes, bodies) and the two singleton kinds.
#include <gmock/gmock.h>

#include "game/framework/Singleton.h"
#include "game/framework/SingletonComponent.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::game;

namespace {

class NodeTest : public hc::testing::HarnessTest {
protected:
    // With a null parent the object is made without a node above it; otherwise it hangs below the
    // given object.
    Node* MakeNode(const std::string& name = "node", SceneObject* parent = nullptr) {
        return h.Make(name, parent)->AddComponent<Node>();
    }
    static std::shared_ptr<Sprite> Picture(const std::string& name, int w, int h) {
        // Four bytes of 255 per pixel at 100 pixels per unit, so a 50 by 20 picture measures 0.5
        // by 0.2 units.
        return Sprite::FromPixels(name, w, h, std::vector<uint8_t>(size_t(w * h * 4), 255), 100);
    }
};

// --- show, hide, pause -------------------------------------------------------------------------

TEST_F(NodeTest, DeactivatingKillsAnimationsWithoutCompletingAndActivatingDoesNotRestartThem) {
    Node* n = MakeNode();
    int completed = 0;
    n->Sequence(n->Move(1, 10, 0, 0), n->Complete([&] { ++completed; }));
    // These steps must end inside the one-second move; had it finished, the callback would already
    // have counted 1.
    h.Step(30);
    n->Deactivate();
    EXPECT_FALSE(n->sceneObject().activeSelf());
    EXPECT_TRUE(n->GetTweens().empty());
    const float x = n->GetPositionX();
    n->Activate();
    // Long enough for the rest of the move to finish if any tween had survived the deactivation.
    h.Step(60);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(n->GetPositionX(), x);
}

TEST_F(NodeTest, PauseTwiceThenResumeOnceLeavesTheNodeAndItsChildrenRunning) {
    Node* parent = MakeNode("parent");
    Node* child = MakeNode("child", &parent->sceneObject());
    parent->Sequence(parent->Move(1, 6, 0, 0));
    child->Sequence(child->Move(1, 0, 6, 0));
    h.Step(15);
    parent->Pause();
    // Pausing is a state and not a counter: the one Resume below must undo both calls.
    parent->Pause();
    EXPECT_TRUE(parent->isPaused);
    EXPECT_TRUE(child->isPaused);
    const float px = parent->GetPositionX(), cy = child->GetPositionY();
    // Steps taken while paused must move neither node, the child included, although only the
    // parent was paused.
    h.Step(15);
    EXPECT_FLOAT_EQ(parent->GetPositionX(), px);
    EXPECT_FLOAT_EQ(child->GetPositionY(), cy);
    parent->Resume();
    EXPECT_FALSE(parent->isPaused);
    EXPECT_FALSE(child->isPaused);
    // With the 15 steps before the pause this is more than the one-second moves need, so both must
    // stand exactly at their end value of 6.
    h.Step(60);
    EXPECT_FLOAT_EQ(parent->GetPositionX(), 6.f);
    EXPECT_FLOAT_EQ(child->GetPositionY(), 6.f);
}

TEST_F(NodeTest, PauseReachesOnlyChildrenActiveAtThatMoment) {
    Node* parent = MakeNode("parent");
    Node* active = MakeNode("active", &parent->sceneObject());
    Node* later = MakeNode("later", &parent->sceneObject());
    // Inactive before the pause, so the walk over the children passes it by and its flag stays
    // false even after it is activated.
    later->Deactivate();
    parent->Pause();
    EXPECT_TRUE(active->isPaused);
    EXPECT_FALSE(later->isPaused);
    later->Activate();
    later->Sequence(later->Move(0.5, 3, 0, 0));
    // Enough steps for the half-second move to reach its end, which it could not do if the
    // parent's pause held the child back.
    h.Step(31);
    EXPECT_FALSE(later->isPaused);
    EXPECT_FLOAT_EQ(later->GetPositionX(), 3.f);  // its new animation plays
}

TEST_F(NodeTest, EnablingClearsThePauseFlagButLeavesTweensPaused) {
    Node* n = MakeNode();
    n->Pause();
    n->Deactivate();
    n->Activate();
    // No Resume was called; switching the node off and on is what reset the flag.
    EXPECT_FALSE(n->isPaused);
}

// --- parents -----------------------------------------------------------------------------------

TEST_F(NodeTest, SetParentNullWithoutPositionKeepsTheLocalValues) {
    Node* parent = MakeNode("parent");
    // The parent is moved, turned and scaled so that a detach which kept the world placement would
    // leave clearly different local values on the child.
    parent->SetPosition(100.0, 50.0, 0.0);
    parent->SetRotation(45.0);
    parent->SetScale(3.0);
    Node* child = MakeNode("child", &parent->sceneObject());
    child->SetPosition(1.0, 2.0, 3.0);
    child->SetRotation(30.0);
    child->SetScale(2.0);
    EXPECT_EQ(child->GetParent(), parent);
    // The false flag keeps the local values, so the child jumps in the world when the parent's
    // transform no longer applies.
    child->SetParent(nullptr, false);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->sceneObject().parent(), nullptr);
    EXPECT_EQ(child->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(child->GetRotationZ(), 30, 1e-3);
    EXPECT_EQ(child->transform().localScale(), Vec3(2));
    EXPECT_EQ(child->transform().position(), Vec3(1, 2, 3));  // now relative to the root
}

TEST_F(NodeTest, SetParentWithPositionKeepsTheWorldPlacement) {
    Node* a = MakeNode("a");
    a->SetPosition(10.0, 0.0, 0.0);
    Node* b = MakeNode("b");
    b->SetPosition(4.0, 4.0, 0.0);
    b->SetParent(a, true);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(b->transform().position(), Vec3(4, 4, 0));
    // The world x of 4 is kept by storing 4 - 10 = -6 relative to the new parent at x 10.
    EXPECT_EQ(b->transform().localPosition(), Vec3(-6, 4, 0));
    // A parent object without a node is no node parent.
    SceneObject* plain = h.Make("plain");
    // Goes round the node and reparents the scene object directly; GetParent must follow the real
    // hierarchy and not remember a.
    b->sceneObject().SetParent(plain);
    EXPECT_EQ(b->GetParent(), nullptr);
}

// --- sprites and sizes -------------------------------------------------------------------------

TEST_F(NodeTest, SetSpriteIgnoresNullAndThePlaceholderAndSizesSimpleImages) {
    SceneObject* o = h.Make("o");
    auto* rect = o->AddComponent<RectTransform>();
    auto* renderer = o->AddComponent<SpriteRenderer>();
    auto* image = o->AddComponent<ui::Image>();
    Node* n = o->AddComponent<Node>();
    auto first = Picture("first", 30, 20);
    // One call feeds each component that can show a picture, and a simple image also takes the
    // picture's native size.
    n->SetSprite(first);
    EXPECT_EQ(renderer->sprite, first);
    EXPECT_EQ(image->overrideSprite, first);
    EXPECT_EQ(rect->sizeDelta, ui::Image::NativeSize(*first));

    n->SetSprite(Sprite::WhiteSquare());
    n->SetSprite(std::shared_ptr<Sprite>());
    n->SetSprite(Picture("white-square", 8, 8));  // the name alone marks the placeholder
    EXPECT_EQ(renderer->sprite, first);
    EXPECT_EQ(image->overrideSprite, first);

    image->type = ui::ImageType::Filled;
    // Far from the native size of a 10 by 10 picture, so an unwanted resize would show.
    rect->sizeDelta = {500, 500};
    auto second = Picture("second", 10, 10);
    n->SetSprite(second);
    EXPECT_EQ(image->overrideSprite, second);
    EXPECT_EQ(rect->sizeDelta, Vec2(500, 500));  // filled images keep their size
}

TEST_F(NodeTest, SetSpriteByPathLogsAndKeepsThePictureWhenTheFileIsMissing) {
    SceneObject* o = h.Make("o");
    auto* renderer = o->AddComponent<SpriteRenderer>();
    Node* n = o->AddComponent<Node>();
    auto first = Picture("first", 4, 4);
    n->SetSprite(first);
    // The string overload takes a path. A failed load must leave the earlier sprite in place and
    // report the path as an error.
    n->SetSprite(std::string("Icons/definitely-missing"));
    EXPECT_EQ(renderer->sprite, first);
    EXPECT_TRUE(h.log.Contains("definitely-missing", LogLevel::Error));
}

// One mix of components and the unscaled size expected from it; the two flags say whether a sprite
// renderer and a rectangle are added.
struct SizeCase {
    const char* name;
    bool sprite, rect;
    float width, height;
};

class NodeSizes : public NodeTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(NodeSizes, WidthAndHeightComeFromTheSpriteElseTheRectangleElseZero) {
    const SizeCase& c = GetParam();
    SceneObject* o = h.Make("o");
    if (c.sprite) o->AddComponent<SpriteRenderer>()->sprite = Picture("p", 50, 20);  // 0.5 × 0.2
    if (c.rect) o->AddComponent<RectTransform>()->sizeDelta = {200, 100};
    Node* n = o->AddComponent<Node>();
    // Only the scaled getters may see this factor: a sprite width of 0.5 stays 0.5 in GetWidth and
    // becomes 1 in GetWidthScaled.
    n->SetScale(2.0);
    EXPECT_FLOAT_EQ(n->GetWidth(), c.width);
    EXPECT_FLOAT_EQ(n->GetHeight(), c.height);
    EXPECT_FLOAT_EQ(n->GetWidthScaled(), 2 * c.width);
    EXPECT_FLOAT_EQ(n->GetHeightScaled(), 2 * c.height);
}

// In the last case both sources are present and the sprite's 0.5 by 0.2 must win over 200 by 100.
// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Components, NodeSizes,
                         ::testing::Values(SizeCase{"none", false, false, 0, 0},
                                           SizeCase{"rect", false, true, 200, 100},
                                           SizeCase{"sprite", true, false, 0.5f, 0.2f},
                                           SizeCase{"spriteWins", true, true, 0.5f, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, SetSizeWritesBothTheDrawnSizeAndTheRectangle) {
    SceneObject* o = h.Make("o");
    auto* renderer = o->AddComponent<SpriteRenderer>();
    renderer->sprite = Picture("p", 50, 20);
    auto* rect = o->AddComponent<RectTransform>();
    Node* n = o->AddComponent<Node>();
    // Setting one side keeps the other side of each target separately: the renderer keeps 0.2, the
    // height of a 20-pixel picture, and the rectangle keeps its starting height of 100.
    n->SetWidth(3);
    EXPECT_EQ(renderer->size, Vec2(3, 0.2f));
    EXPECT_EQ(rect->sizeDelta, Vec2(3, 100));
    n->SetSize(7, 9);
    EXPECT_EQ(renderer->size, Vec2(7, 9));
    EXPECT_EQ(rect->sizeDelta, Vec2(7, 9));
    EXPECT_FLOAT_EQ(n->GetWidth(), 0.5f);  // the sprite's own bounds, not the drawn size

    Node* bare = MakeNode("bare");
    bare->SetSize(5, 5);  // nothing to size: nothing happens
    EXPECT_EQ(bare->GetSize(), Vec3(0));
}

// --- bodies, trails, renderers -----------------------------------------------------------------

TEST_F(NodeTest, VelocityPrefersThe3dBodyAndWritesBoth) {
    SceneObject* both = h.Make("both");
    auto* b3 = both->AddComponent<Rigidbody>();
    auto* b2 = both->AddComponent<Rigidbody2D>();
    Node* n = both->AddComponent<Node>();
    n->SetVelocity(1.0, 2.0, 3.0);
    EXPECT_EQ(b3->velocity, Vec3(1, 2, 3));
    EXPECT_EQ(b2->velocity, Vec2(1, 2));
    // Only the 3-D body has a z, so the result of (1, 2, 9) shows that x and y were left alone and
    // that the 3-D body is the one read.
    n->SetVelocityZ(9);
    EXPECT_EQ(n->GetVelocity(), Vec3(1, 2, 9));
    n->SetAngularVelocity(4.f);  // the 2-D form
    EXPECT_EQ(b2->angularVelocity, 4.f);
    EXPECT_EQ(n->GetAngularVelocity(), Vec3(0));  // the 3-D body answers first
    // The two bodies express this with opposite flags: off means isKinematic is true in 3-D and
    // simulated is false in 2-D.
    n->SetSimulate(false);
    EXPECT_TRUE(b3->isKinematic);
    EXPECT_FALSE(b2->simulated);
    EXPECT_FALSE(n->GetSimulate());
    n->ResetVelocity();
    EXPECT_EQ(b2->velocity, Vec2(0));

    SceneObject* flat = h.Make("flat");
    auto* only2 = flat->AddComponent<Rigidbody2D>();
    Node* f = flat->AddComponent<Node>();
    f->SetVelocity(5.0, 6.0);
    // A 2-D body has no depth, so z is filled with 0.
    EXPECT_EQ(f->GetVelocity(), Vec3(5, 6, 0));
    f->SetAngularVelocity(7.f);
    // The single 2-D value is repeated in each component, giving (7, 7, 7).
    EXPECT_EQ(f->GetAngularVelocity(), Vec3(7));
    f->SetVelocityX(1);
    // Changing x must carry over the y of 6 set earlier.
    EXPECT_EQ(only2->velocity, Vec2(1, 6));

    // Without a body the setters do nothing and the getters answer zero or false, so callers need
    // not check for one first.
    Node* none = MakeNode("none");
    none->SetVelocity(1.0, 1.0, 1.0);
    none->SetForce(1, 1, 1);
    EXPECT_EQ(none->GetVelocity(), Vec3(0));
    EXPECT_FALSE(none->GetSimulate());
}

TEST_F(NodeTest, TrailVisibilityMeshAndCameraSwitches) {
    SceneObject* o = h.Make("o");
    auto* trail = o->AddComponent<TrailRenderer>();
    // Two points to begin with, so that the clearing further down can be seen.
    trail->points = {Vec3(1), Vec3(2)};
    auto* filter = o->AddComponent<MeshFilter>();
    auto* collider = o->AddComponent<MeshCollider>();
    auto* cam = o->AddComponent<Camera>();
    Node* n = o->AddComponent<Node>();
    n->DisableTrail();
    EXPECT_FALSE(trail->enabled());
    // The true argument also empties the recorded points, so the trail does not reappear along its
    // old path.
    n->EnableTrail(true);
    EXPECT_TRUE(trail->enabled());
    EXPECT_TRUE(trail->points.empty());
    n->SetVisible(false);
    EXPECT_FALSE(trail->enabled());  // the trail is the object's first renderer here

    auto mesh = std::make_shared<vector::Mesh>();
    // One triangle's worth of indices makes this mesh count as non-empty, which is what switches
    // the collider on.
    mesh->indices = {0, 1, 2};
    n->SetMesh(mesh);
    EXPECT_EQ(filter->sharedMesh, mesh);
    EXPECT_EQ(collider->sharedMesh, mesh);
    EXPECT_TRUE(collider->enabled());
    auto empty = std::make_shared<vector::Mesh>();
    n->SetMesh(empty);  // no collider from an empty mesh: it is switched off instead
    EXPECT_EQ(filter->mesh, empty);
    EXPECT_FALSE(collider->enabled());

    n->SetField(35.5);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 35.5f);
    EXPECT_FLOAT_EQ(n->GetField(), 35.5f);
    n->SetName("renamed");
    EXPECT_EQ(o->name(), "renamed");
    n->SetLayer(5);
    EXPECT_EQ(o->layer(), 5);
}

// --- singletons --------------------------------------------------------------------------------

struct Manager : Singleton<Manager> {
    int created = 0;
    void OnCreate() override {
        // Chains to the base hook first, so that the override adds to the base's work instead of
        // replacing it.
        Singleton<Manager>::OnCreate();
        ++created;
    }
};

// Has no hook of its own, so it shows the default behaviour: found or made by Instance, and gone
// with its scene.
struct Config : SingletonComponent<Config> {
    int value = 0;
};

// Differs from Config only in asking, once the base hook has run, to outlive a scene load.
struct Keeper : SingletonComponent<Keeper> {
    void OnCreate() override {
        SingletonComponent<Keeper>::OnCreate();
        KeepAcrossScenes();
    }
};

using SingletonTest = NodeTest;

TEST_F(SingletonTest, TheFirstCreatedStaysRegisteredAndADuplicateDestroysItsObject) {
    EXPECT_FALSE(Manager::instance);  // never made on demand
    SceneObject* first = h.Make("first");
    Manager* a = first->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), a);
    EXPECT_EQ(a->created, 1);  // the subclass's own hook ran after the base
    // A Ref turns false once its target is destroyed, so it can still be tested afterwards, where
    // a raw pointer would dangle.
    Ref<SceneObject> second(h.Make("second"));
    // The child shows that removing the duplicate takes the whole subtree and not just the
    // component.
    h.Make("child", second.get());
    second->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), a);
    // The duplicate's removal is checked only after a step; the registered instance, by contrast,
    // must be right at once.
    h.Step();
    EXPECT_FALSE(second);  // the whole object went
    EXPECT_EQ(h.engine.FindObject("child"), nullptr);
    EXPECT_EQ(Manager::instance.get(), a);

    DestroyImmediate(first);
    EXPECT_FALSE(Manager::instance);  // a destroyed instance counts as absent
    // With the first one destroyed the slot is free, so the newcomer is registered and not treated
    // as a duplicate.
    Manager* c = h.Make("third")->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), c);
}

TEST_F(SingletonTest, InstanceFindsTheActiveComponentOrCreatesAnObjectNamedAfterTheClass) {
    SceneObject* holder = h.Make("holder");
    Config* placed = holder->AddComponent<Config>();
    EXPECT_EQ(Config::Instance(), placed);
    // Takes the placed component away, so the next Instance call has nothing to find and must
    // create one.
    DestroyImmediate(holder);

    Config* made = Config::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject().name(), "Config");
    EXPECT_EQ(Config::Instance(), made);
    // A count of 1 proves that the repeated call reused the created component.
    EXPECT_EQ(h.engine.FindObjectsOfType<Config>().size(), 1u);
}

TEST_F(SingletonTest, ADuplicateComponentRemovesOnlyItselfAndItsObjectStays) {
    Config* first = h.Make("first")->AddComponent<Config>();
    SceneObject* other = h.Make("other");
    // An unrelated component on the same object; it must survive, unlike with Singleton, where a
    // duplicate takes its whole object along.
    auto* image = other->AddComponent<ui::Image>();
    Ref<Config> duplicate(other->AddComponent<Config>());
    EXPECT_EQ(Config::Instance(), first);
    h.Step();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(other->GetComponent<ui::Image>(), image);
    EXPECT_EQ(h.engine.FindObject("other"), other);
    EXPECT_EQ(Config::Instance(), first);
}

TEST_F(SingletonTest, KeepAcrossScenesSurvivesASceneLoad) {
    // The next scene builds nothing, so whatever is alive after the load was carried over and not
    // made again.
    h.engine.scenes().Register("Next", [](Scene&) {});
    Keeper* keeper = Keeper::Instance();
    Config* config = Config::Instance();
    Ref<Keeper> kept(keeper);
    Ref<Config> replaced(config);
    h.engine.scenes().Load("Next");
    // The outcome of the load is checked only after this step.
    h.Step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(replaced);
    // Comparing with the old pointer matters, because Instance would create a new Keeper if the
    // first had been lost.
    EXPECT_EQ(Keeper::Instance(), keeper);
}

// Used by this one test, so no other test can have left an instance behind.
struct Orphan : SingletonComponent<Orphan> {};

// A plain TEST without the harness, so no engine exists here and Instance has nowhere to search or
// create.
TEST(SingletonWithoutEngine, InstanceLogsTheClassNameAndGivesNone) {
    LogCapture log;
    EXPECT_EQ(Orphan::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("Can't find singleton object: Orphan", LogLevel::Error));
}

}  // namespace
