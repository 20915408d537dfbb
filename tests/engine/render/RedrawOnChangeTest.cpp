// Redraw on change: a still scene stops reaching the device after its first frame, and every kind
// of visible change made after idle frames is drawn on the very next frame (a missed redraw would
// leave the old picture on screen). Pixels come from the offscreen device where there is one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/fx/Fx.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"

namespace hc {
namespace {

using testing::HarnessTest;

constexpr const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000"/></svg>)";

// A camera, two overlapping vector squares and a screen canvas with an image and a label.
struct StillScene {
    Camera* camera = nullptr;
    VectorRenderer* back = nullptr;
    VectorRenderer* front = nullptr;
    SceneObject* group = nullptr;
    ui::Image* image = nullptr;
    ui::Label* label = nullptr;
    ui::RoundedRect* panel = nullptr;
    ParticleEffect* burst = nullptr;

    explicit StillScene(testing::Harness& h) {
        SceneObject* c = h.Make("Camera");
        c->transform().SetPosition({0, 0, -10});
        camera = c->AddComponent<Camera>();
        camera->orthographicSize = 50;
        auto art =
            std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(kSquare, "square"));
        SceneObject* painting = h.Make("painting");
        for (VectorRenderer** r : {&back, &front}) {
            SceneObject* o = h.Make(r == &back ? "back" : "front", painting);
            o->transform().SetLocalScale({3, 3, 1});
            *r = o->AddComponent<VectorRenderer>();
            (*r)->art = art;
            (*r)->sortingOrder = r == &back ? 0 : 1;
        }
        front->transform().SetLocalPosition({10, 10, 0});
        front->color = Color(0, 0, 1, 1);

        SceneObject* canvasObject = h.Make("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<ui::Canvas>();
        group = h.Make("group", canvasObject);
        auto* box = group->AddComponent<RectTransform>();
        box->sizeDelta = {40, 40};
        box->SetAnchoredPosition({35, 35});
        group->AddComponent<ui::CanvasGroup>();
        image = group->AddComponent<ui::Image>();
        image->color = Color(0, 1, 0, 1);
        image->type = ui::ImageType::Filled;
        SceneObject* text = h.Make("text", canvasObject);
        auto* rt = text->AddComponent<RectTransform>();
        rt->sizeDelta = {120, 40};
        rt->SetAnchoredPosition({0, 60});
        label = text->AddComponent<ui::Label>();
        label->text = "Hi";
        label->fontSize = 20;
        SceneObject* panelObject = h.Make("panel", canvasObject);
        auto* pt = panelObject->AddComponent<RectTransform>();
        pt->sizeDelta = {60, 30};
        pt->SetAnchoredPosition({-30, -40});
        panel = panelObject->AddComponent<ui::RoundedRect>();
        panel->cornerRadius = 8;
        panel->shadowColor = Color(0, 0, 0, 0.4f);
        panel->shadowSoftness = 6;

        SceneObject* fx = h.Make("burst");
        burst = fx->AddComponent<ParticleEffect>();
        burst->settings = ParticleEffect::Burst({Color(1, 1, 0, 1)});
    }
};

struct Change {
    const char* what;
    std::function<void()> change;
};

// One of each kind of visible change to the still scene, in an order that undoes none of them.
std::vector<Change> Changes(testing::Harness& h, StillScene& s) {
    return {
        {"position",
         [&] {
             s.front->transform().SetLocalPosition({11, 10, 0});
         }},
        {"rotation",
         [&] {
             s.front->transform().SetLocalEulerAngles({0, 0, 10});
         }},
        {"scale",
         [&] {
             s.front->transform().SetLocalScale({3.5f, 3.5f, 1});
         }},
        {"a parent's position",
         [&] {
             s.back->sceneObject().parent()->transform().SetLocalPosition({2, 0, 0});
         }},
        {"active flag", [&] { s.front->sceneObject().SetActive(false); }},
        {"active again", [&] { s.front->sceneObject().SetActive(true); }},
        {"renderer enabled", [&] { s.back->SetEnabled(false); }},
        {"renderer enabled again", [&] { s.back->SetEnabled(true); }},
        {"colour", [&] { s.front->color = Color(0, 1, 1, 1); }},
        {"alpha", [&] { s.front->color.a = 0.5f; }},
        {"sorting order", [&] { s.back->sortingOrder = 5; }},
        {"layer left the camera's mask",
         [&] { s.back->sceneObject().SetLayer(3), s.camera->cullingMask = ~(1u << 3); }},
        {"camera position",
         [&] {
             s.camera->transform().SetPosition({1, 0, -10});
         }},
        {"camera size", [&] { s.camera->orthographicSize = 40; }},
        {"camera background", [&] { s.camera->backgroundColor = Color(0.2f, 0.2f, 0.2f, 1); }},
        {"fill amount", [&] { s.image->fillAmount = 0.5f; }},
        {"image colour", [&] { s.image->color = Color(1, 0, 1, 1); }},
        {"canvas group alpha", [&] { s.group->GetComponent<ui::CanvasGroup>()->alpha = 0.5f; }},
        {"text", [&] { s.label->text = "Ho"; }},
        {"text colour", [&] { s.label->color = Color(1, 0, 0, 1); }},
        {"text alignment", [&] { s.label->alignment = ui::TextAnchor::MiddleCenter; }},
        {"text moved",
         [&] {
             s.label->rectTransform()->SetAnchoredPosition({2, 60});
         }},
        {"panel colour", [&] { s.panel->color = Color(0.5f, 0.5f, 1, 1); }},
        {"panel corners", [&] { s.panel->cornerRadius = 4; }},
        {"panel shadow colour", [&] { s.panel->shadowColor = Color(0, 0, 0, 0.2f); }},
        {"panel shadow offset",
         [&] {
             s.panel->shadowOffset = {0, -4};
         }},
        {"panel fill", [&] { s.panel->fillAmount = 0.5f; }},
        {"panel fill origin", [&] { s.panel->fillOrigin = ui::FillOrigin::Right; }},
        {"panel size",
         [&] {
             s.panel->rectTransform()->sizeDelta = {64, 30};
         }},
        {"panel faded by a group",
         [&] { s.panel->sceneObject().AddComponent<ui::CanvasGroup>()->alpha = 0.5f; }},
        {"panel moved",
         [&] {
             s.panel->rectTransform()->SetAnchoredPosition({-28, -40});
         }},
        {"new object",
         [&] {
             SceneObject* o = h.Make("late");
             auto* r = o->AddComponent<VectorRenderer>();
             r->art = s.back->art;
         }},
    };
}

class RedrawOnChange : public HarnessTest {
protected:
    RenderService& rs() { return h.engine.Service<RenderService>(); }
    // Steps until a frame is skipped; false if the scene never settles.
    bool Settle() {
        for (int i = 0; i < 30; ++i) {
            h.Step();
            if (rs().stats().lastSkipped) return true;
        }
        return false;
    }
};

TEST_F(RedrawOnChange, AStillSceneIsDrawnOnceAndThenSkipped) {
    StillScene scene(h);
    h.Step();
    EXPECT_FALSE(rs().stats().lastSkipped);
    const int64_t drawn = rs().stats().framesDrawn;
    h.Step(20);
    EXPECT_EQ(rs().stats().framesDrawn, drawn);
    EXPECT_EQ(rs().stats().framesSkipped, 20);
    EXPECT_GT(rs().stats().draw.drawn, 0);  // the pass itself still ran and knows what it holds
    rs().RequestRedraw();
    h.Step();
    EXPECT_FALSE(rs().stats().lastSkipped);
    h.Step();
    EXPECT_TRUE(rs().stats().lastSkipped);
    rs().redrawOnChange = false;
    h.Step();
    EXPECT_FALSE(rs().stats().lastSkipped);
}

TEST_F(RedrawOnChange, EveryKindOfVisibleChangeAfterIdleFramesIsDrawnAtOnce) {
    StillScene s(h);
    ASSERT_TRUE(Settle());
    for (const Change& c : Changes(h, s)) {
        c.change();
        h.Step();
        EXPECT_FALSE(rs().stats().lastSkipped) << c.what;
        EXPECT_TRUE(Settle()) << c.what;
    }
}

// A frame that changed in a few draws is drawn only around them, over the frame kept from before:
// for every kind of change it must show exactly what drawing the whole frame again shows.
TEST_F(RedrawOnChange, AFrameDrawnInPartShowsWhatTheWholeFrameShows) {
    if (!rs().UseOffscreen(120, 120, 4)) GTEST_SKIP() << "no offscreen device here";
    StillScene s(h);
    ASSERT_TRUE(Settle());
    int partial = 0;
    for (const Change& c : Changes(h, s)) {
        c.change();
        h.Step();
        ASSERT_FALSE(rs().stats().lastSkipped) << c.what;
        partial += rs().stats().lastDamage.has_value();
        const render::Image inPart = rs().LastFrame();
        rs().RequestRedraw();
        h.Step();
        ASSERT_FALSE(rs().stats().lastDamage.has_value()) << c.what;
        const render::Image whole = rs().LastFrame();
        ASSERT_EQ(inPart.rgba.size(), whole.rgba.size()) << c.what;
        int differing = 0;
        for (size_t i = 0; i < whole.rgba.size(); ++i)
            differing += std::abs(int(inPart.rgba[i]) - int(whole.rgba[i])) > 1;
        EXPECT_EQ(differing, 0) << c.what;
        EXPECT_TRUE(Settle()) << c.what;
    }
    // Most changes move or recolour one thing; a few (the camera, a new object) redraw it all.
    EXPECT_GT(partial, 15);
}

// The same in a window, where the frame is kept in a framebuffer of the device's own and copied to
// the back buffer in part when the back buffer keeps its pixels over a swap. Needs a display.
TEST_F(RedrawOnChange, AWindowDrawnInPartShowsWhatItShowsWhole) {
    render::WindowOptions o;
    o.width = o.height = 120;
    o.resizable = false;
    o.vsync = false;
    if (!std::getenv("DISPLAY") || !rs().UseWindow(o)) GTEST_SKIP() << "no window here";
    StillScene s(h);
    ASSERT_TRUE(Settle());
    rs().device().ReadPixels();  // from now on the window keeps each frame it presents
    for (const Change& c : Changes(h, s)) {
        c.change();
        h.Step();
        const bool inPart = rs().stats().lastDamage.has_value();
        const render::Image drawn = rs().device().ReadPixels();
        rs().RequestRedraw();
        h.Step();
        const render::Image whole = rs().device().ReadPixels();
        ASSERT_EQ(drawn.rgba.size(), whole.rgba.size()) << c.what;
        int differing = 0;
        for (size_t i = 0; i < whole.rgba.size(); ++i)
            differing += std::abs(int(drawn.rgba[i]) - int(whole.rgba[i])) > 1;
        EXPECT_EQ(differing, 0) << c.what << (inPart ? " (drawn in part)" : " (drawn whole)");
        EXPECT_TRUE(Settle()) << c.what;
    }
}

// Under a screen that covers the frame the cameras draw nothing, and the painting's tiles wait:
// when the screen goes they are shown again without being drawn anew.
TEST_F(RedrawOnChange, UnderACoveringScreenCamerasDrawNothingAndKeepTheirTiles) {
    if (!rs().UseOffscreen(100, 100, 4)) GTEST_SKIP() << "no offscreen device here";
    StillScene s(h);
    s.camera->backgroundColor = Color(0, 0, 0, 1);
    s.back->sceneObject().parent()->AddComponent<CachedLayers>();
    ASSERT_TRUE(Settle());
    ASSERT_GT(rs().tileStats().tilesKept, 0);
    EXPECT_EQ(rs().LastFrame().Pixel(40, 60)[0], 255);  // the back square
    const int cover = 0;
    rs().SetFrameCovered(&cover, true);
    h.Step(130);  // longer than the tiles wait when merely off screen
    EXPECT_EQ(rs().LastFrame().Pixel(40, 60)[0], 0);
    rs().SetFrameCovered(&cover, false);
    h.Step();
    EXPECT_EQ(rs().tileStats().tilesDrawn, 0);
    EXPECT_GT(rs().tileStats().tilesShown, 0);
    EXPECT_EQ(rs().LastFrame().Pixel(40, 60)[0], 255);
}

// Moving one square a little redraws around where it was and where it is, and nowhere else.
TEST_F(RedrawOnChange, AMovedDrawIsRedrawnWhereItWasAndWhereItIs) {
    if (!rs().UseOffscreen(100, 100, 4)) GTEST_SKIP() << "no offscreen device here";
    StillScene s(h);
    s.label->text = "";
    s.panel->sceneObject().SetActive(false);
    s.group->SetActive(false);
    ASSERT_TRUE(Settle());
    // The front square covers world -5..25 in x and y: pixels 45..75 across, 25..55 down, over
    // the back one's 35..65.
    s.front->transform().SetLocalPosition({12, 10, 0});  // two pixels to the right
    h.Step();
    ASSERT_FALSE(rs().stats().lastSkipped);
    ASSERT_TRUE(rs().stats().lastDamage.has_value());
    const render::PixelRect d = *rs().stats().lastDamage;
    EXPECT_LE(d.x, 45);
    EXPECT_GE(d.x + d.width, 77);
    EXPECT_LE(d.y, 25);
    EXPECT_GE(d.y + d.height, 55);
    EXPECT_LT(d.width * d.height, 40 * 40);  // not the whole 100 x 100 frame
    // Where the (blue-tinted, so black) front square was, the red one below shows again.
    EXPECT_EQ(rs().LastFrame().Pixel(46, 40)[0], 255);
}

TEST_F(RedrawOnChange, RunningTweensAndParticlesDrawEveryFrameUntilTheyEnd) {
    StillScene s(h);
    ASSERT_TRUE(Settle());
    Tween::LocalMove(s.front->sceneObject(), Vec3(-10, 0, 0), 0.5f);
    h.Step();  // a tween starts playing on the frame after it is made
    for (int i = 0; i < 25; ++i) {
        h.Step();
        ASSERT_FALSE(rs().stats().lastSkipped) << "tween frame " << i;
    }
    EXPECT_TRUE(Settle());

    s.burst->Play();
    int drawn = 0;
    for (int i = 0; i < 20; ++i) {
        h.Step();
        drawn += !rs().stats().lastSkipped;
    }
    EXPECT_TRUE(s.burst->IsPlaying());
    EXPECT_EQ(drawn, 20);
    EXPECT_TRUE(h.StepUntil([&] { return !s.burst->IsPlaying(); }, 600));
    EXPECT_TRUE(Settle());
}

TEST_F(RedrawOnChange, ThePixelsOfAChangeAfterIdleFramesReachTheScreen) {
    if (!rs().UseOffscreen(100, 100, 4)) GTEST_SKIP() << "no offscreen device here";
    StillScene s(h);
    s.camera->backgroundColor = Color(0, 0, 0, 1);
    ASSERT_TRUE(Settle());
    // The back square covers world -15..15, i.e. pixels 35..65; the camera moves it by 20 pixels.
    EXPECT_EQ(rs().LastFrame().Pixel(55, 60)[0], 255);
    h.Step(5);
    s.camera->transform().SetPosition({20, 0, -10});
    h.Step();
    ASSERT_FALSE(rs().stats().lastSkipped);
    const render::Image moved = rs().LastFrame();
    EXPECT_EQ(moved.Pixel(55, 60)[0], 0);
    EXPECT_EQ(moved.Pixel(20, 60)[0], 255);
    EXPECT_TRUE(Settle());
    EXPECT_EQ(rs().LastFrame().Pixel(20, 60)[0], 255);  // a skipped frame keeps the last picture
}

// A clip rectangle over the painting, narrowed and widened after idle frames, drawn directly or
// through the painting's tiles: what it cuts away goes at once, and comes back at once.
class RedrawOnClipChange : public RedrawOnChange, public ::testing::WithParamInterface<bool> {};

TEST_P(RedrawOnClipChange, WhatTheClipCutsGoesAndComesBackAtOnce) {
    const bool tiles = GetParam();
    if (!rs().UseOffscreen(100, 100, 4)) GTEST_SKIP() << "no offscreen device here";
    StillScene s(h);
    s.camera->backgroundColor = Color(0, 0, 0, 1);
    SceneObject* painting = s.back->sceneObject().parent();
    if (tiles) painting->AddComponent<CachedLayers>();
    auto* clip = painting->AddComponent<ClipRect>();
    clip->Set({-15, -15}, {0, 15});  // the back square's left half
    ASSERT_TRUE(Settle());
    if (tiles) {
        EXPECT_GT(rs().tileStats().tilesKept, 0);
    }
    // Row 60 is world y -10, under the back square only; columns 45 and 55 are x -5 and 5.
    EXPECT_EQ(rs().LastFrame().Pixel(45, 60)[0], 255);
    EXPECT_EQ(rs().LastFrame().Pixel(55, 60)[0], 0);
    h.Step(3);
    clip->Set({-15, -15}, {15, 15});
    h.Step();
    EXPECT_FALSE(rs().stats().lastSkipped);
    EXPECT_EQ(rs().LastFrame().Pixel(55, 60)[0], 255);
    ASSERT_TRUE(Settle());
    clip->Set({-15, -15}, {-10, 15});
    h.Step();
    EXPECT_FALSE(rs().stats().lastSkipped);
    EXPECT_EQ(rs().LastFrame().Pixel(45, 60)[0], 0);
    EXPECT_EQ(rs().LastFrame().Pixel(37, 60)[0], 255);
}

INSTANTIATE_TEST_SUITE_P(DirectOrTiles, RedrawOnClipChange, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tiles" : "Direct"; });

}  // namespace
}  // namespace hc
