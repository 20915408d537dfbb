// Framework buttons pressed by simulated fingers on a 540 × 960 screen, text templates, and the
// pop-in of ButtonAppear.
#include <gmock/gmock.h>

#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "game/framework/Button.h"
#include "game/framework/ButtonAppear.h"
#include "game/framework/Events.h"
#include "game/framework/Text.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::game;
using ::testing::ElementsAre;

namespace {

// One list for the button's own callbacks and the hub's, so a single comparison checks the order
// between them. SetUp empties it.
std::vector<std::string> heard;

// Stands in for the game code that listens to all buttons at once. The prefix tells its entries
// from those of the button's own lists.
struct HubListener : Component {
    void OnDown() { heard.push_back("hub.down"); }
    void OnUp() { heard.push_back("hub.up"); }
    void OnClicked() { heard.push_back("hub.click"); }
};

// Sets up a canvas, a finger and a listening hub for each test. A test presses through Press, Move
// and Release, which each run one frame, then compares `heard` with the button's state.
class ButtonTest : public hc::testing::HarnessTest {
protected:
    input::InputService& input = h.engine.Service<input::InputService>();
    ui::Canvas* canvas = nullptr;

    void SetUp() override {
        // The hub outlives a single test, so listeners from an earlier one would add entries to
        // `heard`.
        Events::ClearAll();
        heard.clear();
        input.SetScreenSize({540, 960});
        h.engine.Service<RenderService>().UseNull(540, 960);
        SceneObject* o = h.Make("Canvas");
        o->AddComponent<RectTransform>();
        canvas = o->AddComponent<ui::Canvas>();
        o->AddComponent<ui::CanvasScaler>();
        canvas->SetScreenSize({540, 960});
        auto* hub = h.Make("hub")->AddComponent<HubListener>();
        hubConnections.push_back(Events::ButtonDown.Add(hub, &HubListener::OnDown));
        hubConnections.push_back(Events::ButtonUp.Add(hub, &HubListener::OnUp));
        hubConnections.push_back(Events::ButtonClicked.Add(hub, &HubListener::OnClicked));
    }
    void TearDown() override {
        // The hub is emptied before the engine goes down, so it does not keep listeners whose
        // components are about to be destroyed.
        Events::ClearAll();
        h.engine.Shutdown();
    }

    // A 400 × 160 button at the canvas centre with a label child and its lists wired to `heard`.
    Button* MakeButton(const std::string& name = "Btn", Vec2 pos = {0, 0}) {
        SceneObject* o = h.Make(name, &canvas->sceneObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {400, 160};
        rt->SetAnchoredPosition(pos);
        o->AddComponent<ui::Image>();
        Button* b = o->AddComponent<Button>();
        b->pointerDown.AddListener([] { heard.push_back("down"); });
        b->pointerUp.AddListener([] { heard.push_back("up"); });
        b->pointerClick.AddListener([] { heard.push_back("click"); });
        // The label has to stay the first child, because ChildPos reads child 0.
        SceneObject* label = h.Make("Label", o);
        label->AddComponent<RectTransform>()->sizeDelta = {300, 100};
        return b;
    }
    // 540 pixels show 1080 units, so a unit is half a pixel: (0, 500) lands at (270, 730).
    static Vec2 At(Vec2 units) { return Vec2(270, 480) + units * 0.5f; }
    // The frame is stepped here, so the callbacks of the press have run when this returns.
    void Press(Vec2 units) {
        input.PressFinger(0, At(units));
        h.Step();
    }
    void Move(Vec2 units) {
        input.MoveFinger(0, At(units));
        h.Step();
    }
    void Release() {
        input.ReleaseFinger(0);
        h.Step();
    }
    static std::shared_ptr<Sprite> Picture(const std::string& name) {
        // 64 bytes are 4 × 4 pixels of four channels, all opaque white. The sprites are told apart
        // by pointer, not by look.
        return Sprite::FromPixels(name, 4, 4, std::vector<uint8_t>(64, 255), 100);
    }
    static Vec3 ChildPos(Button* b) {
        return b->sceneObject().GetChild(0)->transform().localPosition();
    }
    std::vector<Connection> hubConnections;
};

// At each stage the button's own list runs before the hub, and on release both hear the up before
// the click.
TEST_F(ButtonTest, ATapRunsTheListsAndRaisesTheHubInOrder) {
    Button* b = MakeButton();
    Press({0, 0});
    EXPECT_TRUE(b->active);
    EXPECT_THAT(heard, ElementsAre("down", "hub.down"));
    Release();
    EXPECT_FALSE(b->active);
    EXPECT_THAT(heard, ElementsAre("down", "hub.down", "up", "hub.up", "click", "hub.click"));
    heard.clear();
    // The button reaches 80 units up from the centre, so 500 is far outside it.
    Press({0, 500});  // beside the button: nothing
    Release();
    EXPECT_TRUE(heard.empty());
}

TEST_F(ButtonTest, NotInteractableRaisesNothingButActiveFollowsTheFinger) {
    Button* b = MakeButton();
    int moves = 0;
    b->pointerMove.AddListener([&] { ++moves; });
    b->contentOffset = {0, -10, 0};
    b->SetInteractions(false);
    EXPECT_FALSE(b->IsInteractable());
    Press({0, 0});
    EXPECT_TRUE(b->active);
    // Three held frames would give an interactable button time to report moves and shift its
    // label; this one must do neither.
    h.Step(3);
    Release();
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(ChildPos(b), Vec3(0));
    b->EnableInteractions();
    Press({0, 0});
    h.Step(3);
    EXPECT_EQ(moves, 4);  // every frame while held, the press frame included
    Release();
    // Down, up and click, each heard once from the button and once from the hub.
    EXPECT_EQ(heard.size(), 6u);
}

TEST_F(ButtonTest, DisabledStaticHandlersStillRunTheButtonsOwnLists) {
    Button* b = MakeButton();
    b->disableStaticHandlers = true;
    Press({0, 0});
    Release();
    EXPECT_THAT(heard, ElementsAre("down", "up", "click"));
}

TEST_F(ButtonTest, SlidingOffRestoresTheChildrenOnceAndNothingShiftsThemAgain) {
    Button* b = MakeButton();
    b->contentOffset = {0, -12, 0};
    Press({0, 0});
    EXPECT_EQ(ChildPos(b), Vec3(0, -12, 0));
    EXPECT_TRUE(b->isContentMoved);
    Move({0, 600});  // off
    EXPECT_EQ(ChildPos(b), Vec3(0));
    EXPECT_FALSE(b->isContentMoved);
    // Coming back does not shift the label again, but the release still counts as a click because
    // the finger is over the button once more.
    Move({0, 0});  // back on: not shifted again
    EXPECT_EQ(ChildPos(b), Vec3(0));
    Release();
    EXPECT_EQ(ChildPos(b), Vec3(0));
    EXPECT_THAT(heard, ElementsAre("down", "hub.down", "up", "hub.up", "click", "hub.click"));

    // The offset of -12 is still set, so the label stays put because of this flag alone.
    b->isDependentContent = false;
    Press({0, 0});
    EXPECT_EQ(ChildPos(b), Vec3(0));
    Release();
}

TEST_F(ButtonTest, StateSpritesFallBackToTheNormalSprite) {
    Button* b = MakeButton();
    auto* image = b->sceneObject().GetComponent<ui::Image>();
    auto normal = Picture("normal"), pressed = Picture("pressed"), disabled = Picture("disabled");
    b->buttonSprites.onPointerDown = pressed;
    b->buttonSprites.onDisabled = disabled;
    // SetSprite also records the sprite as the enabled one. A press does the same with the pressed
    // sprite, which is why the fallback on exit shows that one.
    b->SetSprite(normal);
    EXPECT_EQ(b->buttonSprites.onEnabled, normal);
    Press({0, 0});
    EXPECT_EQ(image->overrideSprite, pressed);
    Move({0, 600});  // exit has no sprite: the normal one, which is now the pressed one
    EXPECT_EQ(image->overrideSprite, pressed);
    Release();

    // The press above replaced the enabled sprite, so it is put back by hand before exit is tried
    // with a sprite of its own.
    b->buttonSprites.onEnabled = normal;
    b->buttonSprites.onPointerExit = normal;
    Press({0, 0});
    EXPECT_EQ(image->overrideSprite, pressed);
    Move({0, 600});
    EXPECT_EQ(image->overrideSprite, normal);
    Release();

    b->DisableInteractions();
    EXPECT_EQ(image->overrideSprite, disabled);
    EXPECT_FALSE(b->interactable);
}

TEST_F(ButtonTest, TwoQuickPressesRestartThePressAnimationInsteadOfStacking) {
    Button* b = MakeButton();
    b->buttonScale.onPointerDown = {0.9, 0.2};
    b->buttonScale.onPointerUp = {1.0, 0.2};
    // Counts the running animations that carry the button's id; two at once would pull the scale
    // in different directions.
    auto named = [&] {
        int n = 0;
        for (auto& s : b->GetTweens()) n += s->id() == kButtonAnimation && s->IsActive();
        return n;
    };
    Press({0, 0});
    // The animation lasts 0.2 s, or 12 frames, so the release comes while the button is still
    // shrinking.
    h.Step(2);
    Release();
    SequencePtr up = b->GetTween(kButtonAnimation);
    ASSERT_TRUE(up);
    Press({0, 0});
    EXPECT_FALSE(up->IsActive());  // stopped where it was, not completed
    EXPECT_EQ(named(), 1);
    const float start = b->GetScale();
    EXPECT_LT(start, 1.f);
    float last = start;
    // Twelve frames cover the whole 0.2 s. If the release animation were still running, the scale
    // would rise in some frame.
    for (int i = 0; i < 12; ++i) {
        h.Step();
        EXPECT_LE(b->GetScale(), last + 1e-6f);  // one animation, heading one way
        last = b->GetScale();
    }
    EXPECT_FLOAT_EQ(b->GetScale(), 0.9f);
    Release();
}

TEST_F(ButtonTest, StoppingTweensWithoutResetLeavesThePressAnimationPlaying) {
    Button* b = MakeButton();
    b->buttonScale.onPointerDown = {0.8, 0.2};
    Press({0, 0});
    // The button's tween list is emptied, yet the press animation goes on to its end at 0.8.
    b->StopTweens(false, false);
    EXPECT_TRUE(b->GetTweens().empty());
    // One frame more than the 12 that 0.2 s needs, so rounding cannot leave the scale just short.
    h.Step(13);
    EXPECT_FLOAT_EQ(b->GetScale(), 0.8f);
    EXPECT_TRUE(b->active);
    // Hiding the button kills the animation but leaves the pressed state alone.
    b->buttonScale.onPointerUp = {1.0, 0.2};
    Release();
    h.Step(5);  // on its way back up
    Press({0, 0});
    h.Step(2);
    const float frozen = b->GetScale();
    b->Deactivate();
    h.Step(20);
    // No release has reached the button, so it still counts as pressed although it is hidden.
    EXPECT_TRUE(b->active);
    EXPECT_FLOAT_EQ(b->GetScale(), frozen);
    // Strictly between the two targets, which shows that the animation was caught on its way and
    // not after it had finished.
    EXPECT_GT(frozen, 0.8f);
    EXPECT_LT(frozen, 1.0f);
}

// Calls the handlers without a finger and with default event data. Enter, exit and select leave
// nothing in `heard`; down, up and click give the same six entries as a real tap.
TEST_F(ButtonTest, EntryPointsCanBeCalledDirectly) {
    Button* b = MakeButton();
    ui::PointerEventData e;
    b->OnPointerEnter(e);  // not pressed: ignored
    b->OnPointerDown(e);
    b->OnPointerExit(e);
    b->OnPointerEnter(e);
    b->OnSelect(e);
    b->OnPointerUp(e);
    b->OnPointerClick(e);
    EXPECT_THAT(heard, ElementsAre("down", "hub.down", "up", "hub.up", "click", "hub.click"));
}

// --- text --------------------------------------------------------------------------------------

class TextTest : public hc::testing::HarnessTest {};

TEST_F(TextTest, SetDataFillsNumberedPlaceholdersAndKeepsTheTemplate) {
    SceneObject* o = h.Make("counter");
    auto* label = o->AddComponent<ui::Label>();
    Text* t = o->AddComponent<Text>();
    t->SetText("{0}/{1}");
    EXPECT_EQ(label->text, "{0}/{1}");
    t->SetData(std::vector<int>{3, 10});
    EXPECT_EQ(t->GetText(), "3/10");
    // Filling a second time works because the values go into the stored template, not into the
    // text shown; "3/10" has no placeholders left to fill.
    t->SetData(std::vector<int>{4, 10});
    EXPECT_EQ(t->GetValue(), "4/10");
    EXPECT_EQ(t->parameter, "{0}/{1}");

    struct Case {
        const char* tmpl;
        std::vector<std::string> values;
        const char* shown;
    };
    // In order: a number with no value stays as it is, one value can fill several places, no
    // values leave the template whole, a spare value is ignored, and a value that looks like a
    // placeholder is not filled again.
    for (const Case& c :
         {Case{"{1}", {"x"}, "{1}"}, Case{"{0}+{0}={1}", {"2", "4"}, "2+2=4"},
          Case{"Level {0}", {}, "Level {0}"}, Case{"no placeholders", {"a"}, "no placeholders"},
          Case{"{0}", {"{0}{0}"}, "{0}{0}"}}) {
        SCOPED_TRACE(c.tmpl);
        t->parameter = c.tmpl;
        t->SetData(c.values);
        EXPECT_EQ(label->text, c.shown);
    }
}

TEST_F(TextTest, WritesWorldTextWhenThereIsNoLabelAndReadsEmpty) {
    SceneObject* o = h.Make("sign");
    auto* world = o->AddComponent<TextMesh>();
    Text* t = o->AddComponent<Text>();
    t->SetText("Hello");
    EXPECT_EQ(world->text, "Hello");
    EXPECT_EQ(t->GetValue(), "");  // only labels are read back
    // With neither a label nor world text there is nowhere to write, so the value is dropped and
    // the text reads as empty.
    Text* bare = h.Make("bare")->AddComponent<Text>();
    bare->SetData(std::vector<std::string>{"a"});
    EXPECT_EQ(bare->GetText(), "");
}

// --- appear ------------------------------------------------------------------------------------

TEST_F(TextTest, ButtonAppearPopsInWithAnOvershootEachTimeItIsShown) {
    SceneObject* o = h.Make("play");
    ButtonAppear* a = o->AddComponent<ButtonAppear>();
    // The scale is 0 as soon as the component is added, before a frame has run, so the button is
    // not seen at full size first.
    EXPECT_FLOAT_EQ(a->GetScale(), 0);
    float peak = 0;
    // 21 frames are 0.35 s, enough for the whole pop-in. The peak is kept because the overshoot is
    // gone by the last frame.
    for (int i = 0; i < 21; ++i) {
        h.Step();
        peak = std::max(peak, a->GetScale());
    }
    EXPECT_GT(peak, 1.f);  // out-back overshoots
    EXPECT_FLOAT_EQ(a->GetScale(), 1.f);
    h.Step(5);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_FLOAT_EQ(a->GetScale(), 0);
    h.Step(10);
    o->SetActive(false);
    o->SetActive(true);  // shown again half way: starts over, one animation
    // Hiding the button dropped the half-finished animation; otherwise a second one would run
    // beside it here.
    ASSERT_EQ(a->GetTweens().size(), 1u);
    h.Step(21);
    EXPECT_FLOAT_EQ(a->GetScale(), 1.f);
}

}  // namespace
