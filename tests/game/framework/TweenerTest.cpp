// Property helpers and the per-object sequence builder, stepped frame by frame.
#include <gmock/gmock.h>

#include <functional>

#include "game/framework/Node.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::game;

namespace {

// Fixture for the Node tests. The inherited harness h makes scene objects and advances frames, so
// nothing here plays until a test calls h.Step. The expected values follow from frame counts at
// 1/60 s, such as 0.1 s for 6 frames.
class TweenerTest : public hc::testing::HarnessTest {
protected:
    // Adds a Node to a fresh scene object and returns the component, not the object. A test that
    // needs other components beside the Node builds its object with h.Make itself.
    Node* MakeNode(const std::string& name = "node", SceneObject* parent = nullptr) {
        return h.Make(name, parent)->AddComponent<Node>();
    }
};

// --- builder timing ----------------------------------------------------------------------------

TEST_F(TweenerTest, DelayThenCompleteCallsOnceTwoSecondsAfterTheNextFrame) {
    Node* n = MakeNode();
    int calls = 0;
    // The arguments are builder calls that run before Sequence does. They put their steps into the
    // node's open sequence, and the outer call then closes it and hands it back.
    SequencePtr s = n->Sequence(n->Delay(2), n->Complete([&] { ++calls; }));
    ASSERT_TRUE(s);
    EXPECT_EQ(n->sequence, nullptr);  // closed: the next builder opens a new one
    h.Step(119);
    EXPECT_EQ(calls, 0);
    h.Step();  // 120 frames of 1/60 s after the sequence was made
    EXPECT_EQ(calls, 1);
    // Another four seconds, twice the sequence's length, would expose a callback that repeats.
    h.Step(240);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(s->IsActive());
    EXPECT_EQ(n->GetTweens().size(), 1u);  // finished sequences stay listed until a stop
}

TEST_F(TweenerTest, StepsRunInArgumentOrder) {
    Node* n = MakeNode();
    std::vector<std::string> order;
    // C++ does not fix the order in which function arguments are evaluated, so the letters check
    // that the steps still play as written. After 7 frames (about 0.117 s) the 0.1 s delay is over
    // and the scale has just begun. After 13 frames (about 0.217 s) both timed steps are done.
    n->Sequence(n->Finish([&] { order.push_back("a"); }), n->Delay(0.1),
                n->Finish([&] { order.push_back("b"); }), n->Scale(0.1, 2.0),
                n->Finish([&] { order.push_back("c"); }));
    h.Step();
    EXPECT_THAT(order, ::testing::ElementsAre("a"));
    h.Step(6);
    EXPECT_THAT(order, ::testing::ElementsAre("a", "b"));
    EXPECT_LT(n->GetScale(), 2.f);
    h.Step(6);
    EXPECT_THAT(order, ::testing::ElementsAre("a", "b", "c"));
    EXPECT_FLOAT_EQ(n->GetScale(), 2.f);
}

TEST_F(TweenerTest, CtaPulseEveryOnePointTwoSecondsUntilStoppedByName) {
    Node* n = MakeNode();
    // One loop lasts 1 + 0.1 + 0.1 = 1.2 s, which is 72 frames, so the samples below repeat with
    // that stride.
    n->Sequence(n->Delay(1), n->Scale(0.1, 1.1), n->Scale(0.1, 1), n->Loops(-1, LoopType::Restart),
                n->Name("CTA"));
    std::vector<float> scale;  // scale after frame i + 1
    for (int i = 0; i < 72 * 3; ++i) {
        h.Step();
        scale.push_back(n->GetScale());
    }
    for (int loop = 0; loop < 3; ++loop) {
        SCOPED_TRACE(loop);
        const int base = loop * 72;
        // Resting for a second, up to 1.1 in 0.1 s (6 frames), back to 1 in the next 6.
        for (int f = base; f < base + 59; ++f) EXPECT_FLOAT_EQ(scale[size_t(f)], 1.f) << f;
        // Index 62 holds the scale after 63 frames, or 1.05 s, halfway through the rise and so
        // near 1.05. Index 65 is the peak at 1.1 s, 68 the middle of the fall and 71 the end of
        // the loop. The tolerance allows for a frame landing slightly to either side of a step
        // boundary.
        EXPECT_NEAR(scale[size_t(base + 62)], 1.05f, 0.02f);
        EXPECT_NEAR(scale[size_t(base + 65)], 1.1f, 0.02f);
        EXPECT_NEAR(scale[size_t(base + 68)], 1.05f, 0.02f);
        EXPECT_NEAR(scale[size_t(base + 71)], 1.f, 0.02f);
    }
    ASSERT_TRUE(n->GetTween("CTA"));
    // The 216 frames above are three whole loops, so 63 more end 1.05 s into the fourth. Stopping
    // there can tell a held value of about 1.05 from a jump to either end of the pulse.
    h.Step(63);  // in the middle of the next rise
    const float held = n->GetScale();
    EXPECT_GT(held, 1.f);
    n->StopTween("CTA", false);
    EXPECT_EQ(n->GetTween("CTA"), nullptr);
    EXPECT_TRUE(n->GetTweens().empty());
    h.Step(200);
    EXPECT_FLOAT_EQ(n->GetScale(), held);  // stopped where it was, no jump to the end
}

TEST_F(TweenerTest, TwoSequenceCallsPlayIndependentlyAtTheSameTime) {
    Node* n = MakeNode();
    int done = 0;
    // This call closes its sequence, so the next builder call opens a second one with its own
    // clock. After 30 frames the move is at half of its 10 units while the 0.5 s delay of the
    // other has already run out.
    SequencePtr a = n->Sequence(n->Move(1, 10, 0, 0));
    SequencePtr b = n->Sequence(n->Delay(0.5), n->Complete([&] { ++done; }));
    ASSERT_NE(a, b);
    h.Step(30);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(n->GetPositionX(), 5.f, 0.2f);
    EXPECT_TRUE(a->IsActive());
    h.Step(30);
    EXPECT_FLOAT_EQ(n->GetPositionX(), 10.f);
}

TEST_F(TweenerTest, AnOpenBuilderSequenceIsSharedByTheNextBuilderCall) {
    Node* n = MakeNode();
    TweenPtr scale = n->Scale(0.5, 2);  // no Sequence(...) after it: stays open
    ASSERT_TRUE(n->sequence);
    EXPECT_EQ(n->GetTween(), scale);
    int calls = 0;
    // The scale step is still in the open sequence, so the delay goes behind it and the length
    // becomes 0.5 + 0.5 = 1 s. Frame 31 is past the first half, where a delay running alongside
    // the scale would already have fired the callback. Frame 61 is past the whole.
    SequencePtr s = n->Sequence(n->Delay(0.5), n->Complete([&] { ++calls; }));
    EXPECT_EQ(n->GetTweens().size(), 1u);
    EXPECT_EQ(s->Duration(), 1.f);
    h.Step(31);
    EXPECT_EQ(calls, 0);  // the shared sequence scales first, then waits
    EXPECT_FLOAT_EQ(n->GetScale(), 2.f);
    h.Step(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenerTest, AnOpenSequenceLeftAloneStillPlaysFromTheNextFrame) {
    Node* n = MakeNode();
    n->Move(0.5, 0, 4, 0)->SetEase(Ease::OutQuad);
    h.Step(30);
    EXPECT_FLOAT_EQ(n->GetPositionY(), 4.f);
    EXPECT_EQ(n->GetTweens().size(), 1u);
    // With no arguments, Sequence just closes whatever is open. The move has already finished by
    // now, yet its sequence is still the open one and still listed.
    EXPECT_EQ(n->Sequence(), n->GetTweens()[0]);  // closing it later hands back the same one
    EXPECT_EQ(n->Sequence(), nullptr);            // nothing open: none
}

TEST_F(TweenerTest, RandomDelaysYoyoLoopsAndKillCallbacks) {
    Node* n = MakeNode();
    for (int i = 0; i < 20; ++i) {
        // Two arguments give a range from which the delay is drawn. Drawing twenty times makes a
        // value outside 0.5 to 1.5 s more likely to show up.
        SequencePtr s = n->Sequence(n->Delay(0.5, 1.5));
        EXPECT_GE(s->Duration(), 0.5f);
        EXPECT_LE(s->Duration(), 1.5f);
    }
    n->StopTweens(true, false);

    std::vector<float> seen;
    n->Sequence(n->Scale(0.1, 2), n->Finish([&] { seen.push_back(n->GetScale()); }),
                n->Loops(3, LoopType::Yoyo));
    // Three passes of 0.1 s take 18 frames, and the other two are slack. The forward passes are
    // the first and third, hence two callbacks and a final scale of 2.
    h.Step(20);
    EXPECT_FLOAT_EQ(n->GetScale(), 2.f);  // there, back, there again
    EXPECT_EQ(seen.size(), 2u);           // callbacks run on forward passes only

    int killed = 0, completed = 0;
    n->Sequence(n->Delay(1), n->Kill([&] { ++killed; }), n->Complete([&] { ++completed; }));
    h.Step();
    // Deactivating the node kills its running sequence. The kill callback has run by the time the
    // call returns, without another frame, and the completion callback stays silent because the
    // delay never ran out.
    n->Deactivate();
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenerTest, StepsAddedByARoutineToASequenceOpenedLastFrameStillPlay) {
    Node* n = MakeNode();
    n->Scale(0.1, 2);  // opened now, left open
    // The node comes in as a parameter because a coroutine copies its parameters into its own
    // frame. A captured pointer would live in the temporary lambda, which is gone once this
    // statement ends, before the routine resumes.
    n->StartRoutine([](Node* self) -> Routine {
        co_await NextFrame();
        self->Move(0.1, 5, 0, 0);  // the frame the sequence starts, after the updates
    }(n));
    // Scale and move together take 0.2 s, or 12 frames, so 20 leave room for the late append. If
    // the move were refused because the sequence had already started, x would stay at 0 and the
    // log would hold the error.
    h.Step(20);
    EXPECT_FLOAT_EQ(n->GetScale(), 2.f);
    EXPECT_FLOAT_EQ(n->GetPositionX(), 5.f);
    EXPECT_FALSE(h.log.Contains("can't add", LogLevel::Error));
}

// --- stopping, pausing, speeds -----------------------------------------------------------------

TEST_F(TweenerTest, StopTweensWithoutResetSparesTheButtonAnimation) {
    Node* n = MakeNode();
    int completed = 0;
    n->Sequence(n->Scale(1, 2), n->Name(kButtonAnimation));
    n->Sequence(n->Move(1, 8, 0, 0), n->Complete([&] { ++completed; }), n->Name("other"));
    // Six frames are a tenth of each one-second tween, so x is about 0.8 at an even pace. That
    // keeps it below the limit of 1 checked later, provided the stop really ends the move.
    h.Step(6);
    n->StopTweens(false, false);
    EXPECT_TRUE(n->GetTweens().empty());
    h.Step(60);
    EXPECT_FLOAT_EQ(n->GetScale(), 2.f);  // kept playing, unlisted
    EXPECT_LT(n->GetPositionX(), 1.f);    // killed early, not completed
    EXPECT_EQ(completed, 0);

    // This starts from the scale of 2 reached above. Stopped after 6 of its 60 frames it stays
    // well under 2.5, whereas a spared animation would reach 3 during the next 60.
    n->Sequence(n->Scale(1, 3), n->Name(kButtonAnimation));
    h.Step(6);
    n->StopTweens(true, false);
    h.Step(60);
    EXPECT_LT(n->GetScale(), 2.5f);  // with reset, nothing is spared
}

TEST_F(TweenerTest, StopWithCompleteJumpsToTheEndAndRunsTheCallback) {
    Node* n = MakeNode();
    int completed = 0;
    n->Sequence(n->Delay(5), n->Scale(1, 3), n->Complete([&] { ++completed; }), n->Name("grow"));
    n->Sequence(n->Delay(5), n->Name("keep"));
    h.Step();
    // Completing skips the rest of the 5 s delay as well as the scale, with no further frame
    // needed. The stop goes by name, so the other sequence stays listed.
    n->StopTween("grow", true);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(n->GetScale(), 3.f);
    ASSERT_EQ(n->GetTweens().size(), 1u);
    EXPECT_EQ(n->GetTweens()[0]->id(), "keep");
}

TEST_F(TweenerTest, PauseResumeAndSpeed) {
    Node* n = MakeNode();
    n->Sequence(n->Move(1, 6, 0, 0), n->Name("walk"));
    h.Step(30);
    n->PauseTweens();
    EXPECT_EQ(n->GetTween("walk"), nullptr);  // only playing ones are found
    const float x = n->GetPositionX();
    h.Step(30);
    EXPECT_FLOAT_EQ(n->GetPositionX(), x);
    n->ResumeTweens();
    // Half of the one-second move is left after the pause. At double speed that 0.5 s takes 0.25
    // s, which is 15 frames.
    n->SetTweenSpeed("walk", 2);
    h.Step(15);
    EXPECT_FLOAT_EQ(n->GetPositionX(), 6.f);
    n->SetTweenSpeed("absent", 3);  // nothing found, nothing happens
}

// --- what tweens and accessors address -----------------------------------------------------------

TEST_F(TweenerTest, ColorWithNothingToColourAppendsNothingAndReturnsNone) {
    Node* n = MakeNode();
    EXPECT_FALSE(n->Color(1, hc::Color(1, 0, 0, 1)));
    EXPECT_FALSE(n->Fade(1, 0.5));
    EXPECT_FALSE(n->Progress(1, 0.5));
    EXPECT_FALSE(n->Size(1, 10, 10));
    EXPECT_FALSE(n->Volume(1, 0.5));
    EXPECT_FALSE(n->RBMove(Vec3(1), 1, false));
    // A builder that finds no component to animate must not open a sequence either. Otherwise an
    // empty one would be left on the node, and the Sequence call at the end, given nothing, would
    // return it instead of null.
    EXPECT_EQ(n->sequence, nullptr);
    EXPECT_TRUE(n->GetTweens().empty());
    EXPECT_EQ(n->Sequence(n->Color(1, 0, 0, 0, 1)), nullptr);
}

enum class Has { Sprite, Vector, Image, Label, Camera, Group, Line };

// One row of the table: the components to put on the object and which of them each tween should
// change. The two answers can differ. With an image and a canvas group, the colour goes to the
// image and the fade to the group.
struct TargetCase {
    const char* name;
    std::vector<Has> components;
    Has colourTween;  // what Color(time, c) animates
    Has fadeTween;    // what Fade(time, a) animates
};

class TweenTargets : public TweenerTest, public ::testing::WithParamInterface<TargetCase> {};

// Reads back the colour that a tween should have written. The object must have the named
// component, as the pointer is used unchecked. A canvas group has just an alpha, so it is reported
// as white with that alpha, and a line is judged by its end colour.
hc::Color ColourOf(SceneObject& o, Has which) {
    switch (which) {
        case Has::Sprite:
            return o.GetComponent<SpriteRenderer>()->color;
        case Has::Vector:
            return o.GetComponent<VectorRenderer>()->color;
        case Has::Image:
            return o.GetComponent<ui::Image>()->color;
        case Has::Label:
            return o.GetComponent<ui::Label>()->color;
        case Has::Camera:
            return o.GetComponent<Camera>()->backgroundColor;
        case Has::Group:
            return hc::Color(1, 1, 1, o.GetComponent<ui::CanvasGroup>()->alpha);
        case Has::Line:
            return o.GetComponent<LineRenderer>()->endColor;
    }
    return {};
}

TEST_P(TweenTargets, ColourAndFadeGoToTheFirstComponentThatCanShowThem) {
    const TargetCase& c = GetParam();
    SceneObject* o = h.Make("o");
    for (Has k : c.components) {
        switch (k) {
            case Has::Sprite:
                o->AddComponent<SpriteRenderer>();
                break;
            case Has::Vector:
                o->AddComponent<VectorRenderer>();
                break;
            case Has::Image:
                o->AddComponent<ui::Image>();
                break;
            case Has::Label:
                o->AddComponent<ui::Label>()->color = hc::Color(1, 1, 1, 1);
                break;
            case Has::Camera:
                o->AddComponent<Camera>();
                break;
            case Has::Group:
                o->AddComponent<ui::CanvasGroup>();
                break;
            case Has::Line:
                o->AddComponent<LineRenderer>();
                break;
        }
    }
    Node* n = o->AddComponent<Node>();
    const hc::Color red(1, 0, 0, 1);
    ASSERT_TRUE(n->Sequence(n->Color(0.1, red)));
    // A 0.1 s tween needs 6 frames, and the seventh makes sure that it has reached its exact end
    // value.
    h.Step(7);
    EXPECT_EQ(ColourOf(*o, c.colourTween), red);
    ASSERT_TRUE(n->Sequence(n->Fade(0.1, 0.25)));
    h.Step(7);
    EXPECT_FLOAT_EQ(ColourOf(*o, c.fadeTween).a, 0.25f);
    EXPECT_FLOAT_EQ(n->GetFade(), 0.25f);  // the accessor reads what the tween wrote
}

// In the last row the label is added before the image and the image still wins, so the choice does
// not follow the order of adding. The row names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Components, TweenTargets,
    ::testing::Values(
        TargetCase{"sprite", {Has::Sprite}, Has::Sprite, Has::Sprite},
        TargetCase{"image", {Has::Image}, Has::Image, Has::Image},
        TargetCase{"label", {Has::Label}, Has::Label, Has::Label},
        TargetCase{"line", {Has::Line}, Has::Line, Has::Line},
        TargetCase{"vector", {Has::Vector}, Has::Vector, Has::Vector},
        TargetCase{"groupFadesFirst", {Has::Image, Has::Group}, Has::Image, Has::Group},
        TargetCase{"cameraColoursFirst", {Has::Camera, Has::Sprite}, Has::Camera, Has::Sprite},
        TargetCase{"imageBeforeLabel", {Has::Label, Has::Image}, Has::Image, Has::Image}),
    [](const auto& info) { return std::string(info.param.name); });

// Two components that can both show a colour: the fade tween and the fade setter, and the colour
// tween and the colour setter, each pick the same one and leave the other alone.
TEST_F(TweenerTest, FadeAndSetFadeAndColourAndSetColourActOnTheSameOfTwoColouredComponents) {
    // Each entry adds two colourable components, then reads the one that should react and the one
    // that should not. The one expected to react is added second, so being first on the object is
    // not enough to be picked.
    struct Pair {
        const char* name;
        std::function<void(SceneObject&)> add;
        std::function<hc::Color(SceneObject&)> chosen, other;
    } pairs[] = {
        {"vectorAndLine",
         [](SceneObject& o) {
             o.AddComponent<LineRenderer>();
             o.AddComponent<VectorRenderer>();
         },
         [](SceneObject& o) { return o.GetComponent<VectorRenderer>()->color; },
         [](SceneObject& o) { return o.GetComponent<LineRenderer>()->endColor; }},
        {"labelAndPanel",
         [](SceneObject& o) {
             o.AddComponent<ui::RoundedRect>()->color = hc::Color(1, 1, 1, 1);
             o.AddComponent<ui::Label>()->color = hc::Color(1, 1, 1, 1);
         },
         [](SceneObject& o) { return o.GetComponent<ui::Label>()->color; },
         [](SceneObject& o) { return o.GetComponent<ui::RoundedRect>()->color; }},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        SceneObject* o = h.Make(p.name);
        p.add(*o);
        Node* n = o->AddComponent<Node>();
        // Taken before the first write and compared after all four, so a stray change by either
        // setter or either tween shows up at the end.
        const hc::Color untouched = p.other(*o);

        n->SetFade(0.5);
        EXPECT_FLOAT_EQ(p.chosen(*o).a, 0.5f);
        // The tween's target differs from the value just set, so a tween that did nothing would
        // fail here. Green and blue below serve the same purpose.
        ASSERT_TRUE(n->Sequence(n->Fade(0.1, 0.25)));
        h.Step(7);
        EXPECT_FLOAT_EQ(p.chosen(*o).a, 0.25f);
        EXPECT_FLOAT_EQ(n->GetFade(), 0.25f);

        const hc::Color green(0, 1, 0, 1), blue(0, 0, 1, 1);
        n->SetColor(green);
        EXPECT_EQ(p.chosen(*o), green);
        ASSERT_TRUE(n->Sequence(n->Color(0.1, blue)));
        h.Step(7);
        EXPECT_EQ(p.chosen(*o), blue);
        EXPECT_EQ(n->GetColor(), blue);
        EXPECT_EQ(p.other(*o), untouched);
    }
}

TEST_F(TweenerTest, PositionOfUiElementsIsTheAnchoredPositionAndOfOthersTheLocalOne) {
    Node* world = MakeNode("world");
    world->SetPosition(1.0, 2.0, 3.0);
    world->SetPosition(Vec2(5, 6));  // keeps z
    EXPECT_EQ(world->transform().localPosition(), Vec3(5, 6, 3));
    world->SetPositionX(7);
    EXPECT_EQ(world->GetPosition(), Vec3(7, 6, 3));

    SceneObject* ui = h.Make("ui");
    auto* rect = ui->AddComponent<RectTransform>();
    Node* element = ui->AddComponent<Node>();
    element->SetPosition(Vec3(10, 20, 4));
    EXPECT_EQ(rect->anchoredPosition3D, Vec3(10, 20, 4));
    // The z written above is stored but not read back, so passing this result to SetPosition again
    // would replace the 4 with 0.
    EXPECT_EQ(element->GetPosition(), Vec3(10, 20, 0));  // reads return z = 0
    EXPECT_FLOAT_EQ(element->GetPositionZ(), ui->transform().localPosition().z);
    element->Sequence(element->Move(0.1, 30, 40, 0));
    h.Step(7);
    EXPECT_EQ(rect->anchoredPosition(), Vec2(30, 40));
}

TEST_F(TweenerTest, RotationScaleProgressAndFlip) {
    SceneObject* o = h.Make("o");
    auto* image = o->AddComponent<ui::Image>();
    image->type = ui::ImageType::Filled;
    auto* sprite = o->AddComponent<SpriteRenderer>();
    Node* n = o->AddComponent<Node>();
    n->SetRotation(10.0, 20.0, 30.0);
    n->SetRotationY(45);
    EXPECT_NEAR(n->GetRotationX(), 10, 1e-3);
    EXPECT_NEAR(n->GetRotationY(), 45, 1e-3);
    EXPECT_NEAR(n->GetRotationZ(), 30, 1e-3);
    // A single number turns the object about z and clears the other two axes, unlike SetRotationY
    // above, which kept x at 10 and z at 30.
    n->SetRotation(90.0);
    EXPECT_NEAR(glm::length(n->GetRotation() - Vec3(0, 0, 90)), 0, 1e-3);
    n->SetScale(2.0);
    n->SetScaleY(3);
    EXPECT_EQ(o->transform().localScale(), Vec3(2, 3, 2));
    // Only y was changed to 3, so this shows that the single-number getter does not read y.
    EXPECT_FLOAT_EQ(n->GetScale(), 2);
    n->SetProgress(0.25);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    n->Sequence(n->Progress(0.1, 0.75));
    h.Step(7);
    EXPECT_FLOAT_EQ(n->GetProgress(), 0.75f);
    n->SetFlipX(true);
    EXPECT_TRUE(sprite->flipX);
    EXPECT_TRUE(n->GetFlipX());
    EXPECT_FALSE(n->GetFlipY());

    Node* bare = MakeNode("bare");
    EXPECT_FLOAT_EQ(bare->GetProgress(), 0);
    bare->SetProgress(0.5);  // no image: nothing to write
    EXPECT_FALSE(bare->GetFlipX());
}

TEST_F(TweenerTest, ValueTweenCallsTheSetterFromStartToFinish) {
    Node* n = MakeNode();
    std::vector<float> seen;
    n->Sequence(n->Value(0.1, 10, 20, [&](float v) { seen.push_back(v); }));
    h.Step(8);
    ASSERT_FALSE(seen.empty());
    // The setter is first called after a frame has passed, so the start value itself is not
    // delivered. At an even pace the first of the 6 frames gives about 11.7.
    EXPECT_GT(seen.front(), 10.f);
    EXPECT_FLOAT_EQ(seen.back(), 20.f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(TweenerTest, RelativeAndRectBuilders) {
    SceneObject* o = h.Make("o");
    auto* rect = o->AddComponent<RectTransform>();
    rect->sizeDelta = {100, 50};
    Node* n = o->AddComponent<Node>();
    // The five steps run one after another for 0.5 s, or 30 frames. The size gives a half width of
    // 150 and the move shifts the centre to 5, which puts the left edge at -145 and the right edge
    // at 155. The last step then pulls the right edge alone to 400. That changes the width and the
    // x position, so size and position are checked in y.
    n->Sequence(n->Size(0.1, 300, 200), n->MoveBy(0.1, 5, 5, true), n->ScaleBy(0.1, 1),
                n->RotateBy(0.1, 90), n->OffsetMaxX(0.1, 400));
    h.Step(40);
    EXPECT_EQ(rect->sizeDelta.y, 200.f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 5.f);
    EXPECT_FLOAT_EQ(rect->offsetMin().x, 5.f - 150.f);  // only the max edge moved
    EXPECT_FLOAT_EQ(rect->offsetMax().x, 400.f);
    EXPECT_FLOAT_EQ(n->GetScale(), 2.f);
    EXPECT_NEAR(n->GetRotationZ(), 90, 1e-3);
}

TEST_F(TweenerTest, ShakeReturnsToWhereItStarted) {
    Node* n = MakeNode();
    n->SetPosition(3.0, 4.0, 0.0);
    n->Sequence(n->Shake(0.5, 2.0, 10, 90, true));
    bool moved = false;
    // The shake lasts 30 frames, so these 29 all fall inside it. One displaced frame is enough for
    // moved, but every frame must stay within the strength of 2 from the start, with a little room
    // for rounding.
    for (int i = 0; i < 29; ++i) {
        h.Step();
        moved = moved || n->GetPosition() != Vec3(3, 4, 0);
        EXPECT_LE(glm::length(n->GetPosition() - Vec3(3, 4, 0)), 2.01f);
    }
    EXPECT_TRUE(moved);
    h.Step(2);
    EXPECT_EQ(n->GetPosition(), Vec3(3, 4, 0));
}

TEST_F(TweenerTest, WorldToCanvasMeasuresFromTheCanvasCentre) {
    SceneObject* camObject = h.Make("camera");
    camObject->transform().SetLocalPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 10;
    // The first conversion below names no camera, and this tag marks the one in the scene as the
    // main camera.
    cam->tag = kMainCameraTag;
    auto* canvas = h.Make("canvas")->AddComponent<RectTransform>();
    canvas->sizeDelta = {1080, 1920};
    const Vec2 centre = CanvasExtensions::WorldToCanvas(*canvas, Vec3(0, 0, 0));
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    // An orthographic size of 10 is half the height of the view, so a point at y = 10 lies on its
    // top edge. On a canvas 1920 high that is 10 / 10 * 960 = 960 above the centre.
    const Vec2 top = CanvasExtensions::WorldToCanvas(*canvas, Vec3(0, 10, 0), cam);
    EXPECT_NEAR(top.y, 960, 1e-2);  // the top of the view is half the canvas up
}

}  // namespace
