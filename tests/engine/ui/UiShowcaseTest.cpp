// A whole screen as a player sees it, written to the build folder as ui_showcase.png: a painting
// drawn by a world camera, a world-space sign, and the overlay HUD (cream panels, title, timer and
// progress fills, item tray, a half-transparent hint). Checked by eye; the test asserts only that
// the parts put pixels where they are laid out.
#include <gtest/gtest.h>

#include "engine/core/BuildPaths.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"
#include "tests/support/TestPaths.h"

namespace hc::ui {
namespace {

// The pixel checks at the end of the test compare against this colour's red and blue bytes, FF and
// E5, so a change here must be made there too.
const Color kCream = Color::FromHex(0xFFF6E5);
const Color kInk = Color::FromHex(0x2B2D42);

// Takes the file name without its extension, which is the emoji's code point in lowercase hex, and
// only builds the path; whether the file loads shows up in the caller.
std::string Emoji(const char* code) {
    return std::string(hc::ArtDir()) + "/@twemoji/svg/" + code + ".svg";
}

class Showcase : public hc::testing::HarnessTest {
protected:
    // One point serves as both anchors and as the pivot, so pos is the distance from that point of
    // the parent to the same point of the new box. With anchor {0.5, 1} and pos {0, -40}, the
    // box's top edge lies 40 units below the parent's top edge. Because the two anchors coincide,
    // sizeDelta is the full size and does not depend on the parent.
    SceneObject* Rect(SceneObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                      const char* name = "Rect") {
        SceneObject* o = h.Make(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->pivot = anchor;
        rt->SetAnchoredPosition(pos);
        rt->sizeDelta = size;
        return o;
    }
    // Gives the panel a shadow by default; callers that want a flat shape clear shadowColor on the
    // returned component.
    RoundedRect* Panel(SceneObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
                       float radius) {
        auto* p = Rect(parent, anchor, pos, size, "Panel")->AddComponent<RoundedRect>();
        p->color = c;
        p->cornerRadius = radius;
        p->shadowColor = Color(0.17f, 0.18f, 0.26f, 0.28f);
        return p;
    }
    // The label fills its parent, so alignment works against the parent's edges. To place text
    // somewhere else, pass a Rect of the wanted position and size as the parent.
    Label* Text(SceneObject* parent, const std::string& s, float size, FontStyle style,
                TextAnchor a, Color c = kInk) {
        SceneObject* o = h.Make("Text", parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->StretchToParent();
        auto* l = o->AddComponent<Label>();
        l->text = s;
        l->fontSize = size;
        l->style = style;
        l->alignment = a;
        l->color = c;
        return l;
    }
    std::shared_ptr<Sprite> Icon(const char* code) { return Sprite::FromFile(Emoji(code)); }
};

TEST_F(Showcase, WritesTheScreenshot) {
    auto& rs = h.engine.Service<RenderService>();
    // A machine without a usable GPU skips the test rather than failing it.
    if (!rs.UseOffscreen(720, 1280)) GTEST_SKIP() << "no offscreen GPU device here";

    // The painting: emoji scenery seen by an orthographic world camera.
    SceneObject* camObj = h.Make("Main Camera");
    // The scenery lies at z 0, ten units from the camera, and the view is centred one unit below
    // the world origin.
    camObj->transform().SetPosition({0, -1, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 8;
    cam->backgroundColor = Color::FromHex(0xBFE3D0);
    cam->tag = kMainCameraTag;
    struct Piece {
        const char* code;
        Vec3 at;
        float size;
    } pieces[] = {{"2600", {2.6f, 3.1f, 0}, 2.6f},   {"1f333", {-3.0f, 0.9f, 0}, 4.2f},
                  {"1f3e0", {1.4f, 0.2f, 0}, 4.0f},  {"1f338", {-1.2f, -2.5f, 0}, 1.2f},
                  {"1f338", {3.4f, -2.7f, 0}, 1.0f}, {"1f431", {-0.2f, -2.2f, 0}, 1.6f},
                  {"1f352", {-3.4f, -3.0f, 0}, 1.1f}};
    for (const Piece& p : pieces) {
        auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromFile(Emoji(p.code)));
        // A piece that fails to load is left out of the picture without failing the test. The
        // check also has to come before the view box width is used as a divisor below.
        if (!art->Ok()) continue;
        SceneObject* o = h.Make(p.code);
        o->transform().SetPosition(p.at);
        // Dividing by the view box width makes size the width in world units, whatever units the
        // drawing uses. For a view box 36 wide, size 3.6 gives a scale of 0.1.
        o->transform().SetLocalScale(Vec3(p.size / float(art->ViewBox().Width())));
        o->AddComponent<VectorRenderer>()->art = art;
    }

    // A world-space sign planted in the painting.
    SceneObject* sign = h.Make("Sign");
    sign->AddComponent<RectTransform>()->sizeDelta = {420, 110};
    sign->transform().SetPosition({-0.4f, -4.0f, 0});
    // The sign is laid out in canvas units and shrunk as a whole: 420 × 110 units at 0.01 become
    // 4.2 × 1.1 world units, and the panel and text below it inherit the scale.
    sign->transform().SetLocalScale(Vec3(0.01f));
    sign->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    Panel(sign, {0.5f, 0.5f}, {0, 0}, {420, 110}, Color::FromHex(0x8D5B3A), 24)->shadowSoftness =
        18;
    Text(sign, "Meadow Cottage", 46, FontStyle::Bold, TextAnchor::MiddleCenter, kCream);

    // The overlay HUD on a 1080 × 1920 reference.
    SceneObject* hud = h.Make("Hud");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<CanvasScaler>();
    hud->AddComponent<Canvas>()->sortingOrder = 10;

    // Covers 40 to 270 units below the top of the screen, with (1080 - 1000) / 2 = 40 units free
    // on either side. The pixel check at the end depends on this placement.
    RoundedRect* top = Panel(hud, {0.5f, 1}, {0, -40}, {1000, 230}, kCream, 48);
    // The title starts at 220 because the timer takes up 40 to 190 on the same side, which leaves
    // a gap of 30.
    Text(Rect(&top->sceneObject(), {0, 1}, {220, -28}, {520, 90}), "Level 12", 68, FontStyle::Bold,
         TextAnchor::MiddleLeft);
    Text(Rect(&top->sceneObject(), {0, 1}, {222, -112}, {520, 60}), "Find the hidden cat", 40,
         FontStyle::Regular, TextAnchor::MiddleLeft, kInk.WithAlpha(0.75f));
    // Timer: a radial fill over a faint ring, with the seconds in the middle.
    SceneObject* timer = Rect(&top->sceneObject(), {0, 0.5f}, {40, 0}, {150, 150}, "Timer");
    // The drawing is a full white disc, so each image that uses it can tint it to its own colour.
    // The back, the fill and the hole share this one sprite.
    auto ring = std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><circle cx="50" cy="50" r="50" fill="#fff"/></svg>)",
        "disc"));
    auto* back = timer->AddComponent<Image>();
    back->sprite = Sprite::FromVector(ring, "disc");
    back->color = kInk.WithAlpha(0.12f);
    SceneObject* fillObj = Rect(timer, {0.5f, 0.5f}, {0, 0}, {150, 150}, "TimerFill");
    auto* fill = fillObj->AddComponent<Image>();
    fill->sprite = back->sprite;
    fill->color = Color::FromHex(0xF4A259);
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Radial360;
    fill->fillOrigin = FillOrigin::Top;
    // The fill and the number in the middle are set separately; changing one does not update the
    // other.
    fill->fillAmount = 0.68f;
    // A smaller disc in the panel's own cream turns the full discs into a ring (150 - 108) / 2 =
    // 21 units wide. It must come after the fill among the timer's children to cover it.
    auto* hole = Rect(timer, {0.5f, 0.5f}, {0, 0}, {108, 108}, "Hole")->AddComponent<Image>();
    hole->sprite = back->sprite;
    hole->color = kCream;
    Text(&hole->sceneObject(), "41", 50, FontStyle::Bold, TextAnchor::MiddleCenter);
    // Found counter with a horizontal progress bar.
    SceneObject* star = Rect(&top->sceneObject(), {1, 1}, {-40, -36}, {80, 80}, "Star");
    star->AddComponent<Image>()->sprite = Icon("2b50");
    // The star spans 40 to 120 units from the right edge, so ending the text at 130 leaves a gap
    // of 10.
    Text(Rect(&top->sceneObject(), {1, 1}, {-130, -36}, {150, 80}), "3/5", 56, FontStyle::Bold,
         TextAnchor::MiddleRight);
    // A radius of 17 is half the height of 34, which makes the ends round.
    RoundedRect* track =
        Panel(&top->sceneObject(), {1, 0}, {-40, 40}, {250, 34}, kInk.WithAlpha(0.12f), 17);
    track->shadowColor = {};
    RoundedRect* bar =
        Panel(&track->sceneObject(), {0.5f, 0.5f}, {0, 0}, {250, 34}, Color::FromHex(0x84B59F), 17);
    bar->shadowColor = {};
    // Matches the 3/5 in the counter: the bar is as large as its track, and 0.6 of it shows 150 of
    // the 250 units.
    bar->fillAmount = 0.6f;

    // The item tray at the bottom, with emoji icons and names.
    RoundedRect* tray = Panel(hud, {0.5f, 0}, {0, 40}, {1000, 260}, kCream, 56);
    const char* items[][2] = {
        {"1f431", "Cat"}, {"1f338", "Blossom"}, {"1f352", "Cherries"}, {"1f4a1", "Lamp"}};
    // The bound must match the number of items. Slots start at 40, 280, 520 and 760, and the last
    // one ends at 960, so the 1000-unit tray keeps the same 40-unit margin at both ends.
    for (int i = 0; i < 4; ++i) {
        SceneObject* slot =
            Rect(&tray->sceneObject(), {0, 0.5f}, {40 + 240.f * float(i), 0}, {200, 210}, "Slot");
        auto* tile = slot->AddComponent<RoundedRect>();
        tile->color = Color::FromHex(0xF3E3C3);
        tile->cornerRadius = 36;
        // The icon ends 20 + 120 = 140 units below the slot's top. The caption's box reaches 14 +
        // 56 = 70 above the bottom of the 210-unit slot, which is the same line, so enlarging
        // either makes them overlap.
        auto* icon = Rect(slot, {0.5f, 1}, {0, -20}, {120, 120}, "Icon")->AddComponent<Image>();
        icon->sprite = Icon(items[i][0]);
        icon->preserveAspect = true;
        if (i == 0) icon->color = Color(1, 1, 1, 0.35f);  // found already
        Text(Rect(slot, {0.5f, 0}, {0, 14}, {190, 56}), items[i][1], 36, FontStyle::Bold,
             TextAnchor::MiddleCenter);
    }
    // A half-transparent hint bubble above the tray.
    SceneObject* hint = Rect(hud, {0.5f, 0}, {0, 340}, {760, 170}, "Hint");
    // The group fades the bubble, the bulb and the text together, so their own colours stay
    // opaque.
    hint->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* bubble = hint->AddComponent<RoundedRect>();
    bubble->color = kInk;
    bubble->cornerRadius = 85;
    auto* bulb = Rect(hint, {0, 0.5f}, {40, 0}, {100, 100}, "Bulb")->AddComponent<Image>();
    bulb->sprite = Icon("1f4a1");
    auto* hintText = Text(Rect(hint, {0, 0.5f}, {160, 0}, {560, 150}),
                          "Tip: pinch to zoom in, and look under the tree!", 38, FontStyle::Regular,
                          TextAnchor::MiddleLeft, kCream);
    hintText->lineSpacing = 1.05f;

    rs.RenderFrame();
    const render::Image frame = rs.LastFrame();
    const std::string path = std::string(hc::testing::BinaryDir()) + "/ui_showcase.png";
    // The picture is written before the pixels are checked, so a failed colour check still leaves
    // a file to look at.
    ASSERT_TRUE(render::WritePng(frame, path));
    // The top panel is cream where nothing else covers it.
    const float f = 1280.f / 1920.f;
    // The point is 240 units down, which at two thirds of a pixel per unit is row 160, in the
    // middle column. That is 200 units into the panel, below the subtitle's end at 172 and above
    // the panel's end at 230, with the timer and the progress bar well to the sides.
    const uint8_t* p = frame.Pixel(int(720 / 2), int((40 + 200) * f));
    EXPECT_NEAR(p[0], 0xFF, 4);
    EXPECT_NEAR(p[2], 0xE5, 6);
    RecordProperty("screenshot", path);
}

}  // namespace
}  // namespace hc::ui
