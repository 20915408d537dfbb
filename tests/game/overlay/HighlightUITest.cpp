// The highlight overlay on the headless engine at 1080 × 1920 pixels: the panels' sizes around a
// rectangle, the centre panel with and without a frame, touches on the panels, the fades on
// unscaled time, dismissing, the three ways of giving the thing to frame, and the explanatory
// text's band.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/Input.h"
#include "engine/input/Selectable.h"
#include "engine/render/RenderService.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UI.h"
#include "game/overlay/HighlightUI.h"
#include "game/overlay/HighlightUIText.h"
#include "game/overlay/OptionsSO.h"
#include "tests/support/Harness.h"

namespace hc::game {
namespace {

// Shows highlights through the overlay's static calls on a headless engine and checks what follows
// from the panels' corners, the canvas group's alpha, the reported padding, ray casts and
// simulated touches. The fixture gives renderer and input the same screen size, steps frames by
// hand and shuts the engine down after each test. One overlay instance holds the state, so a
// highlight shown while another is up first ends that one, and most tests turn on the order of
// show, step and dismiss. Plain tests at the end cover the text's placement, options read from
// JSON and the padding type without the fixture.
class HighlightTest : public hc::testing::HarnessTest {
protected:
    input::InputService& input = h.engine.Service<input::InputService>();

    void SetUp() override {
        h.engine.Service<RenderService>().UseNull(1080, 1920);
        input.SetScreenSize({1080, 1920});
    }
    void TearDown() override { h.engine.Shutdown(); }

    // Dereferences the instance unchecked, so a test calls this, or a helper built on it, only
    // after its first Show call.
    static HighlightUI& Overlay() { return *HighlightUI::Instance(); }
    static SceneObject& Panel(const std::string& name) {
        return *Overlay().sceneObject().FindChild("panel" + name);
    }
    // A panel's rectangle on the screen, in pixels.
    static Rect OnScreen(const std::string& name) {
        // Corner 0 is the lower left and corner 2 the upper right, so their difference is the
        // size. y grows upwards, as in the rectangles handed to the overlay.
        const auto c = Panel(name).GetComponent<RectTransform>()->GetWorldCorners();
        return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    float Alpha() { return Overlay().sceneObject().GetComponent<ui::CanvasGroup>()->alpha; }
    // Press and release each get a frame of their own, so the engine sees a finger go down and
    // then up. Two frames therefore pass, which matters to a caller that looks at a fade straight
    // afterwards.
    void Touch(Vec2 p) {
        input.PressFinger(0, p);
        h.Step();
        input.ReleaseFinger(0);
        h.Step();
    }
    // The action holds the counter by reference, so the counter must outlive any dismissal that
    // can still run it. The flag decides only whether a touch dismisses; the action is set either
    // way.
    static Options Counting(int& calls, bool dismissOnClick = true) {
        Options o;
        o.dismissOnClick = dismissOnClick;
        o.dismissAction = [&calls] { ++calls; };
        return o;
    }
};

// Compares each side to a hundredth of a pixel, because the layout is worked out in floating
// point.
void ExpectRect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.x, want.x, 0.01f);
    EXPECT_NEAR(r.y, want.y, 0.01f);
    EXPECT_NEAR(r.width, want.width, 0.01f);
    EXPECT_NEAR(r.height, want.height, 0.01f);
}

TEST_F(HighlightTest, TheFourPanelsLeaveAWindowAroundTheRectangleAndItsPadding) {
    HighlightUI::ShowForFixedRect({500, 800, 100, 100});
    h.Step();
    // Padding here is the distance from each screen edge to the window, not the margin in the
    // options. The default margin of 50 grows 500…600 by 800…900 to 450…650 by 750…950, so the
    // right is 1080 - 650 = 430 and the top is 1920 - 950 = 970.
    const Padding p = HighlightUI::Padding();
    EXPECT_FLOAT_EQ(p.left, 450);
    EXPECT_FLOAT_EQ(p.bottom, 750);
    EXPECT_FLOAT_EQ(p.top, 970);
    EXPECT_FLOAT_EQ(p.right, 430);
    // Top and bottom span the whole width, while left and right fill only the 200 rows between
    // them. The panels meet without overlapping: 750 + 200 + 970 = 1920 rows and 450 + 200 + 430 =
    // 1080 columns.
    ExpectRect(OnScreen("Top"), {0, 950, 1080, 970});
    ExpectRect(OnScreen("Bottom"), {0, 0, 1080, 750});
    ExpectRect(OnScreen("Left"), {0, 750, 450, 200});
    ExpectRect(OnScreen("Right"), {650, 750, 430, 200});
    // The window between them is 200 × 200: touches there reach nothing of the overlay.
    EXPECT_EQ(ui::RaycastAll({550, 850}).size(), 0u);
    // One pixel inside the window's lower left corner, where a panel that is slightly too large
    // would show up first.
    EXPECT_EQ(ui::RaycastAll({451, 751}).size(), 0u);
    // One point well inside each panel. Only the front hit is compared, since that is the object a
    // touch would go to.
    for (auto [at, panel] : {std::pair{Vec2{540, 1500}, "panelTop"},
                             {Vec2{540, 100}, "panelBottom"},
                             {Vec2{200, 850}, "panelLeft"},
                             {Vec2{900, 850}, "panelRight"}}) {
        auto hits = ui::RaycastAll(at);
        ASSERT_FALSE(hits.empty()) << panel;
        EXPECT_EQ(hits.front()->sceneObject().name(), panel);
    }
    EXPECT_TRUE(HighlightUI::IsShowing());
    EXPECT_EQ(Overlay().sceneObject().name(), "Carrowline_HighlightCanvas");
}

TEST_F(HighlightTest, TheCentrePanelTakesColourAndTheWindowOnlyWithAFramePicture) {
    Options dim;
    dim.color = Color(0, 0, 0, 0.55f);
    // A ring: opaque at its edge, clear inside.
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    // Clears the alpha byte, the fourth of each pixel, for rows and columns 2 to 13. That leaves
    // an opaque border two pixels wide on every side.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) px[size_t(y * 16 + x) * 4 + 3] = 0;
    Options framed = dim;
    framed.frameSprite = Sprite::FromPixels("ring", 16, 16, px);
    // The alpha differs from the 0.55 of the plain look, so the later checks can tell a colour
    // that was kept from one that was set anew.
    framed.color = Color(0, 0, 0, 0.4f);
    HighlightUI::ShowForFixedRect({500, 800, 100, 100}, framed);
    h.Step();
    auto* centre = Panel("Center").GetComponent<ui::Image>();
    auto* rt = Panel("Center").GetComponent<RectTransform>();
    EXPECT_TRUE(centre->enabled());
    EXPECT_EQ(centre->color.a, 0.4f);
    EXPECT_EQ(centre->sprite, framed.frameSprite);
    ExpectRect(OnScreen("Center"), {450, 750, 200, 200});
    // The frame takes touches where it is drawn, not in its clear middle.
    auto edge = ui::RaycastAll({452, 850});
    ASSERT_FALSE(edge.empty());
    EXPECT_EQ(edge.front()->sceneObject().name(), "panelCenter");
    EXPECT_EQ(ui::RaycastAll({550, 850}).size(), 0u);

    // Without a frame the centre panel keeps its colour and size, is not drawn and takes no touch.
    HighlightUI::ShowForFixedRect({100, 300, 60, 60}, dim);
    h.Step();
    EXPECT_EQ(Panel("Top").GetComponent<ui::Image>()->color.a, 0.55f);
    EXPECT_EQ(centre->color.a, 0.4f);
    EXPECT_EQ(rt->sizeDelta, Vec2(200, 200));
    EXPECT_FALSE(centre->enabled());
    // The old frame's edge at y 850 is now above the new window's top at 410, so the top panel
    // answers there. The next point is the middle of the new window.
    EXPECT_EQ(ui::RaycastAll({452, 850}).front()->sceneObject().name(), "panelTop");
    EXPECT_EQ(ui::RaycastAll({130, 330}).size(), 0u);
}

TEST_F(HighlightTest, ATouchOnAPanelDismissesOnlyWhenAskedAndNeverReachesWhatLiesBelow) {
    SceneObject* below = h.Make("Below");
    below->AddComponent<RectTransform>();
    // The negative order puts this canvas beneath the overlay, so a press that reaches the control
    // has got past the panels.
    below->AddComponent<ui::Canvas>()->sortingOrder = -5;
    SceneObject* control = h.Make("Control", below);
    auto* rt = control->AddComponent<RectTransform>();
    // Anchors and pivot at the lower left make the control cover 0…300 both ways. The touches at
    // (100, 100) fall on it and, once the highlight is up, on the bottom panel, which reaches up
    // to 750.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->pivot = {0, 0};
    rt->sizeDelta = {300, 300};
    control->AddComponent<ui::Image>();
    int pressed = 0;
    control->AddComponent<ui::PointerHandlers>()->onDown = [&](ui::PointerEventData&) {
        ++pressed;
    };
    Touch({100, 100});
    ASSERT_EQ(pressed, 1);  // reachable without the overlay

    int dismissed = 0;
    HighlightUI::ShowForFixedRect({500, 800, 100, 100}, Counting(dismissed, false));
    // Twice the default fade of 0.25 s, so the touch meets a highlight that is fully shown.
    h.StepSeconds(0.5);
    Touch({100, 100});
    h.StepSeconds(0.5);
    EXPECT_TRUE(HighlightUI::IsShowing());
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(dismissed, 0);

    HighlightUI::ShowForFixedRect({500, 800, 100, 100}, Counting(dismissed, true));
    EXPECT_EQ(dismissed, 1);  // showing anew dismisses the one that stayed, with its callback
    h.StepSeconds(0.5);
    const int before = dismissed;
    // The touch takes only two frames, so the fade out it starts is still going when the next line
    // looks. The callback is counted after the fade has had time to end, and must have run exactly
    // once more.
    Touch({100, 100});
    EXPECT_TRUE(HighlightUI::IsShowing());  // fading out
    h.StepSeconds(0.5);
    EXPECT_FALSE(HighlightUI::IsShowing());
    EXPECT_EQ(dismissed, before + 1);
    EXPECT_EQ(pressed, 1);
    Touch({100, 100});
    EXPECT_EQ(pressed, 2);  // hidden, it no longer stands in the way
}

TEST_F(HighlightTest, ASecondHighlightWhileTheFirstFadesInDismissesTheFirstWithItsCallback) {
    int first = 0, second = 0;
    HighlightUI::ShowForFixedRect({100, 100, 50, 50}, Counting(first));
    // Stops partway through the 0.25 s fade in, so the next Show call meets a running animation.
    h.StepSeconds(0.1);
    EXPECT_GT(Alpha(), 0.f);
    EXPECT_LT(Alpha(), 1.f);
    EXPECT_TRUE(Overlay().fadeAnimation.IsRunning());
    HighlightUI::ShowForFixedRect({500, 800, 100, 100}, Counting(second));
    // No frame has been stepped since the second Show call, so the first highlight's callback must
    // run inside that call and not at the end of a fade.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(HighlightUI::IsShowing());
    EXPECT_FLOAT_EQ(HighlightUI::Padding().left, 450);
    // The second fades in from nothing over its own 0.25 s.
    EXPECT_LT(Alpha(), 0.05f);
    // 0.1 s of 0.25 s is 0.4 of the way. The wide bounds hold for an eased curve as well as for a
    // straight one.
    h.StepSeconds(0.1);
    EXPECT_GT(Alpha(), 0.2f);
    EXPECT_LT(Alpha(), 0.8f);
    h.StepSeconds(0.3);
    EXPECT_EQ(Alpha(), 1.f);
    EXPECT_FALSE(Overlay().fadeAnimation.IsRunning());
    // Still one: the end of the second fade must not run the first highlight's callback again.
    EXPECT_EQ(first, 1);
}

TEST_F(HighlightTest, DismissFadesOutOnUnscaledTimeAndRunsTheCallbackOnlyWhenAsked) {
    h.engine.time().timeScale = 0;  // the game stands still; the overlay does not
    // The second round uses the overlay that the first one dismissed, so it also shows that a
    // dismissal leaves it fit to be shown again.
    for (bool withCallback : {false, true}) {
        int calls = 0;
        HighlightUI::ShowForFixedRect({500, 800, 100, 100}, Counting(calls));
        h.StepSeconds(0.4);
        EXPECT_EQ(Alpha(), 1.f);
        HighlightUI::Dismiss(withCallback);
        h.StepSeconds(0.1);
        EXPECT_TRUE(HighlightUI::IsShowing());
        EXPECT_GT(Alpha(), 0.2f);
        EXPECT_LT(Alpha(), 0.8f);
        h.StepSeconds(0.3);
        EXPECT_FALSE(HighlightUI::IsShowing());
        EXPECT_EQ(Alpha(), 0.f);
        EXPECT_EQ(calls, withCallback ? 1 : 0);
        // Once hidden, the overlay reports a default padding again and not the last window's
        // distances.
        EXPECT_EQ(HighlightUI::Padding(), Padding{});
    }
    // Nothing showing: Dismiss is ignored quietly, the immediate dismissal warns.
    h.log.Clear();
    HighlightUI::Dismiss(true);
    EXPECT_FALSE(h.log.Contains("dismiss called without showing the highlight."));
    Overlay().DoDismissImmediate(true);
    EXPECT_TRUE(h.log.Contains("dismiss called without showing the highlight.", LogLevel::Warning));
}

TEST_F(HighlightTest, ACallbackThatShowsTheNextHighlightKeepsItShowing) {
    int second = 0;
    Options first;
    // The action calls Show from inside the dismissal that runs it. Whatever that dismissal still
    // does afterwards must not hide the highlight just shown or clear its padding.
    first.dismissAction = [&] {
        HighlightUI::ShowForFixedRect({500, 800, 100, 100}, Counting(second));
    };
    HighlightUI::ShowForFixedRect({100, 100, 50, 50}, first);
    h.StepSeconds(0.4);
    HighlightUI::Dismiss(true);
    // Fade out and fade in take 0.25 s each, so 0.6 s covers both with a little to spare.
    h.StepSeconds(0.6);  // the first fades out, then the second in
    EXPECT_TRUE(HighlightUI::IsShowing());
    EXPECT_EQ(Alpha(), 1.f);
    EXPECT_FLOAT_EQ(HighlightUI::Padding().left, 450);
    HighlightUI::Dismiss(true);  // its fade can still be run and ended
    h.StepSeconds(0.4);
    EXPECT_FALSE(HighlightUI::IsShowing());
    EXPECT_EQ(second, 1);
}

TEST_F(HighlightTest, AnElementAndASceneObjectAreFramedByTheirBoxOnTheScreen) {
    // An element of a scaled canvas (half the reference size on this screen is 540 wide...).
    SceneObject* canvas = h.Make("Canvas");
    canvas->AddComponent<RectTransform>();
    // The screen is 1080 wide and the reference 540, so one canvas unit becomes two pixels.
    canvas->AddComponent<ui::CanvasScaler>()->referenceResolution = {540, 960};
    canvas->AddComponent<ui::Canvas>();
    SceneObject* button = h.Make("Button", canvas);
    auto* rt = button->AddComponent<RectTransform>();
    rt->SetAnchors({1, 0}, {1, 0});
    rt->pivot = {1, 0};
    rt->SetAnchoredPosition({-10, 20});
    rt->sizeDelta = {80, 80};
    // ShowForUI works from the element's box on the screen, so the canvas gets a frame to apply
    // its scale first.
    h.Step();
    HighlightUI::ShowForUI(*rt);
    h.Step();
    // Scale 2: the button covers x 900…1060, y 40…200.
    Padding p = HighlightUI::Padding();
    // The button ends 20 pixels from the right edge and the margin is 50, which gives -30. Padding
    // is not cut off at zero when the window runs past the screen, and the bottom, at -10, behaves
    // the same way.
    EXPECT_NEAR(p.right, 20 - 50, 0.01f);
    EXPECT_NEAR(p.left, 900 - 50, 0.01f);
    EXPECT_NEAR(p.bottom, 40 - 50, 0.01f);
    EXPECT_NEAR(p.top, 1920 - 200 - 50, 0.01f);

    // A scene object: 192 pixels a unit (orthographic size 5 on 1920 rows).
    SceneObject* eye = h.Make("Camera");
    eye->transform().SetPosition({0, 0, -10});
    // The tag makes this the main camera. World (0, 0) falls on the screen's centre, pixel (540,
    // 960), which the sums below start from.
    eye->AddComponent<Camera>()->tag = kMainCameraTag;
    SceneObject* thing = h.Make("Thing");
    thing->transform().SetPosition({1, 0, 0});
    auto* sel = thing->AddComponent<input::Selectable>();
    // The box is relative to the object: x from -1 to 1 around an object at x 1 covers world x
    // 0…2, or pixels 540…924.
    sel->hitArea = input::HitArea::Box({-1, -0.5f, 2, 1});
    h.Step();
    HighlightUI::ShowFor3DObject(thing->transform(), BoundsMode::Renderer);  // none: a unit box
    p = HighlightUI::Padding();
    // The object's centre is at 540 + 192 = 732 and half a unit is 96, so the window starts at 732
    // - 96 - 50 = 586. The padding is read without a step, so the Show call itself must work it
    // out.
    EXPECT_NEAR(p.left, 540 + 192 - 96 - 50, 0.5f);
    EXPECT_NEAR(p.bottom, 960 - 96 - 50, 0.5f);
    HighlightUI::ShowFor3DObject(thing->transform(), BoundsMode::Collider);
    p = HighlightUI::Padding();
    EXPECT_NEAR(p.left, 540 - 50, 0.5f);
    EXPECT_NEAR(p.right, 1080 - (540 + 2 * 192) - 50, 0.5f);
    EXPECT_NEAR(p.top, 960 - 96 - 50, 0.5f);
}

// The deepest band does not simply win. In the third case the top band is 1300 deep against 860 on
// the left, but text there could be only 20 + 200 = 220 wide. That box has 286,000 square pixels,
// while the left one, 860 by 620, has 533,200.
TEST(HighlightTextPlace, TheTextTakesTheLargestBandAlignedTowardsTheWindow) {
    const Vec2 screen{1080, 1920};
    struct Case {
        const char* what;
        Padding panels;  // top, bottom, left, right
        // The position is the offset of the text box's centre from the screen's centre. In the
        // first case the bottom band's middle is at 840, and 840 - 960 = -120.
        Vec2 position, size;
        ui::TextAnchor alignment;
    } cases[] = {
        // Near the top edge: the bottom band, under the window.
        {"near the top",
         Padding(40, 1680, 400, 480),
         {-40, -(1920 - 1680) / 2.f},
         {400 + 200, 1680},
         ui::TextAnchor::UpperCenter},
        {"near the bottom",
         Padding(1600, 120, 420, 460),
         {-20, (1920 - 1600) / 2.f},
         {420 + 200, 1600},
         ui::TextAnchor::LowerCenter},
        // A button at the right edge: the wide left band, beside it.
        {"at the right",
         Padding(1300, 420, 860, 20),
         {-(1080 - 860) / 2.f, (420 - 1300) / 2.f},
         {860, 420 + 1920 - 1300 - 420},
         ui::TextAnchor::MiddleRight},
        {"at the left",
         Padding(800, 900, 10, 850),
         {(1080 - 850) / 2.f, 50},
         {850, 800 + 220},
         ui::TextAnchor::MiddleLeft},
    };
    for (const Case& c : cases) {
        // Place needs only the four distances and the screen size, so no engine is started. Across
        // the band the box is centred on the window and is as long as the window plus the smaller
        // neighbouring panel.
        const auto at = HighlightUIText::Place(c.panels, screen);
        EXPECT_NEAR(at.position.x, c.position.x, 0.01f) << c.what;
        EXPECT_NEAR(at.position.y, c.position.y, 0.01f) << c.what;
        EXPECT_NEAR(at.size.x, c.size.x, 0.01f) << c.what;
        EXPECT_NEAR(at.size.y, c.size.y, 0.01f) << c.what;
        EXPECT_EQ(at.alignment, c.alignment) << c.what;
    }
}

TEST_F(HighlightTest, TheTextIsACopyOfItsTemplateUnderTheOverlayAndNeedsAnInstance) {
    HighlightUI::ShowForFixedRect({500, 1800, 80, 60});  // near the top
    HighlightUIText::Show("ignored");                    // no instance yet
    EXPECT_EQ(Overlay().sceneObject().FindChild("text"), nullptr);

    SceneObject* holder = h.Make("Tips");
    auto* templ = holder->AddComponent<ui::Label>();
    templ->fontSize = 61;
    templ->color = Color(1, 1, 1, 1);
    auto* text = holder->AddComponent<HighlightUIText>();
    // The instance is already set when the component is added; the template has to follow before
    // Show can copy its look.
    text->textTemplate = Ref<ui::Label>(templ);
    EXPECT_EQ(HighlightUIText::instance.get(), text);
    HighlightUIText::Show("Tap here");
    SceneObject* made = Overlay().sceneObject().FindChild("text");
    ASSERT_NE(made, nullptr);
    auto* label = made->GetComponent<ui::Label>();
    EXPECT_EQ(label->text, "Tap here");
    EXPECT_EQ(label->fontSize, 61);
    EXPECT_EQ(label->color, templ->color);
    // The alignment comes from the chosen band and not from the template, unlike the font size and
    // colour above.
    EXPECT_EQ(label->alignment, ui::TextAnchor::UpperCenter);
    // The bottom band: from the screen's foot up to the window.
    const auto c = made->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(c[0].y, 0, 0.01f);
    EXPECT_NEAR(c[2].y, 1800 - 50, 0.01f);
    // About the window (x 450…630), as wide as the window and one side panel (450).
    EXPECT_NEAR(c[0].x, 540 - (450 + 180) / 2.f, 0.01f);
    EXPECT_NEAR(c[2].x, 540 + (450 + 180) / 2.f, 0.01f);
    // A later highlight starts without the old text; the instance goes with its object.
    HighlightUI::ShowForFixedRect({500, 800, 100, 100});
    // The old label is switched off and not destroyed, which is why the pointer may still be read
    // here.
    EXPECT_FALSE(made->activeSelf());
    Destroy(holder);
    // The instance is checked after a frame, so that the destruction has taken effect.
    h.Step();
    EXPECT_EQ(HighlightUIText::instance.get(), nullptr);
}

TEST(HighlightOptionsAsset, AnAuthoredLookIsReadAndAWrongFieldIsReportedNotGuessed) {
    hc::testing::Harness h;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto root =
        std::filesystem::temp_directory_path() / ("hc-highlight-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Configs");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Load opens it. Four different padding numbers make any swapped side show.
    std::ofstream(root / "Configs" / "Look.json")
        << R"({"dismissOnClick": false, "canvasSortOrder": 7, "color": [0, 0, 0, 0.5],
              "padding": {"top": 1, "right": 2, "left": 3, "bottom": 4}, "fadeDuration": 0.5,
              "frameType": "Filled"})";
    std::ofstream(root / "Configs" / "Bad.json") << R"({"color": [1, 1]})";
    const auto look = OptionsSO::Load("Configs/Look", root);
    ASSERT_TRUE(look);
    const Options& o = look->options;
    EXPECT_FALSE(o.dismissOnClick);
    EXPECT_EQ(o.canvasSortOrder, 7);
    EXPECT_EQ(o.color, Color(0, 0, 0, 0.5f));
    // The constructor takes top, bottom, left, right, so the file's bottom of 4 stands second and
    // its right of 2 last.
    EXPECT_EQ(o.padding, Padding(1, 4, 3, 2));
    EXPECT_EQ(o.padding.right, 2);
    EXPECT_FLOAT_EQ(o.fadeDuration, 0.5f);
    EXPECT_EQ(o.frameType, ui::ImageType::Filled);
    // The file names no action, yet the loaded options must still hold one that can be called.
    ASSERT_TRUE(o.dismissAction);
    // A colour with two numbers makes the whole load fail, and the log must name the field. A
    // missing file fails as well.
    EXPECT_FALSE(OptionsSO::Load("Configs/Bad", root));
    EXPECT_TRUE(h.log.Contains("color"));
    EXPECT_FALSE(OptionsSO::Load("Configs/Missing", root));
    std::filesystem::remove_all(root);
}

TEST(HighlightPadding, FieldsRunTopRightLeftBottomAndTheConstructorTopBottomLeftRight) {
    Padding p(1, 2, 3, 4);
    EXPECT_EQ(p.top, 1);
    EXPECT_EQ(p.bottom, 2);
    EXPECT_EQ(p.left, 3);
    EXPECT_EQ(p.right, 4);
    // Checked at compile time, because code that fills the fields in order of declaration would
    // swap sides without an error if they were moved.
    static_assert(offsetof(Padding, top) < offsetof(Padding, right) &&
                  offsetof(Padding, right) < offsetof(Padding, left) &&
                  offsetof(Padding, left) < offsetof(Padding, bottom));
    p.SetHorizontal(9);
    EXPECT_EQ(p, Padding(1, 2, 9, 9));
    p.SetVertical(8);
    EXPECT_EQ(p, Padding(8, 8, 9, 9));
    p.SetAll(5);
    EXPECT_EQ(p, Padding(5, 5, 5, 5));
    // The other tests in the suite lean on these defaults: the margin of 50 in their sums and the
    // 0.25 s fade in their waiting times.
    EXPECT_EQ(Options{}.padding, Padding(50, 50, 50, 50));
    EXPECT_EQ(Options{}.color, Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(Options{}.fadeDuration, 0.25f);
}

}  // namespace
}  // namespace hc::game
