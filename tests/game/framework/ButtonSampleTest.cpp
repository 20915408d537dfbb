// A screen of framework buttons as a player sees it, written to the build folder as
// button_sample.png: coral and teal buttons with press sprites and press scaling on a cream card,
// the top one held down by a simulated finger. Checked by eye; the test asserts that the press
// shows (pressed sprite, smaller scale, label shifted) and that releasing clicks.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/BuildPaths.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/framework/Button.h"
#include "game/framework/Events.h"
#include "tests/support/Harness.h"
#include "tests/support/TestPaths.h"

using namespace hc;
using namespace hc::game;

namespace {

const hc::Color kCream = hc::Color::FromHex(0xFFF6E5);
const hc::Color kInk = hc::Color::FromHex(0x2B2D42);
// Two thirds of a 1080 × 1920 interface, which is why ToScreen scales by 720 / 1080.
constexpr int kWidth = 720, kHeight = 1280;

// Colours are kept as text because Face writes them straight into the SVG as fill values.
struct Look {
    const char* face;
    const char* lip;
    const char* pressedFace;
};
constexpr Look kCoral{"#FF6B5B", "#D94F41", "#F05A4A"};
constexpr Look kTeal{"#1F7A8C", "#155A68", "#1A6D7D"};
// Used for disabled buttons, which are drawn unpressed, so both face colours are the same.
constexpr Look kGrey{"#B8BCC6", "#9196A3", "#B8BCC6"};
constexpr float kLip = 12;  // the darker edge under the face; a press pushes the face onto it

// A rounded button face as vector art the size of the button, so the image keeps its size.
std::shared_ptr<Sprite> Face(const Look& look, int w, int h, bool pressed) {
    // At the sizes used here 44 wins: a height of 170 would allow 170 / 2 - 8 = 77. Low buttons
    // get a smaller radius so that the corners still fit.
    const int radius = std::min(44, h / 2 - 8);
    // For a height of 170 the face is 152 tall. It covers 0 to 152 and the lip 12 to 164, which
    // leaves 6 at the bottom where the shadow shows.
    const int faceH = h - int(kLip) - 6;
    // SVG y runs downwards, so a pressed face starts 12 lower and covers the lip exactly, both
    // being the same size.
    const int top = pressed ? int(kLip) : 0;
    // snprintf cuts off what does not fit, and a cut SVG would not be valid, so the buffer has to
    // grow with the markup.
    char svg[1400];
    // Shapes are painted in the order written: shadow, lip, face, highlight. The arguments below
    // have to follow the placeholders in that same order, as the compiler cannot match them to the
    // shapes.
    std::snprintf(
        svg, sizeof svg,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d">)"
        R"(<rect x="6" y="%d" width="%d" height="%d" rx="%d" fill="#2B2D42" opacity="0.16"/>)"
        R"(<rect x="0" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>)"
        R"(<rect x="0" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>)"
        R"(<rect x="22" y="%d" width="%d" height="%d" rx="%d" fill="#FFFFFF" opacity="0.13"/>)"
        "</svg>",
        w, h, 18, w - 12, h - 18, radius, int(kLip), w, faceH, radius, look.lip, top, w, faceH,
        radius, pressed ? look.pressedFace : look.face, top + 10, w - 44, faceH * 2 / 5,
        radius / 2);
    auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(svg, "button"));
    // The name is what the test compares to tell the pressed sprite from the normal one.
    return Sprite::FromVector(art, pressed ? "button-pressed" : "button");
}

// The code is the emoji's code point in lower-case hex, which is also the file name: "1f3ac" gives
// 1f3ac.svg.
std::string Emoji(const char* code) {
    return std::string(hc::ArtDir()) + "/@twemoji/svg/" + code + ".svg";
}

// Builds the screen from small helpers. Positions are canvas units measured from the centre of the
// parent with y upwards, so a button's place on the screen includes the offset of its card.
class ButtonSample : public hc::testing::HarnessTest {
protected:
    input::InputService& input = h.engine.Service<input::InputService>();

    SceneObject* Rect(SceneObject* parent, Vec2 pos, Vec2 size, const char* name) {
        SceneObject* o = h.Make(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchoredPosition(pos);
        rt->sizeDelta = size;
        return o;
    }
    // Makes one bold, centred line and returns the label, so a caller can change what differs, as
    // the line under the title does with its style.
    ui::Label* Caption(SceneObject* parent, Vec2 pos, Vec2 size, const std::string& text,
                       float fontSize, hc::Color color) {
        auto* l = Rect(parent, pos, size, "Label")->AddComponent<ui::Label>();
        l->text = text;
        l->font = ui::FontFamily::Quicksand;
        l->style = ui::FontStyle::Bold;
        l->fontSize = fontSize;
        l->alignment = ui::TextAnchor::MiddleCenter;
        l->wordWrap = false;
        l->color = color;
        return l;
    }
    // Makes a button whose sprites are all drawn at its own size. An empty text leaves the icon
    // alone in the middle; without an icon the text is centred.
    Button* MakeButton(SceneObject* parent, Vec2 pos, Vec2 size, const Look& look,
                       const std::string& text, const char* icon = nullptr) {
        SceneObject* o = Rect(parent, pos, size, "Button");
        o->AddComponent<ui::Image>();
        Button* b = o->AddComponent<Button>();
        const int w = int(size.x), hgt = int(size.y);
        b->buttonSprites.onPointerDown = Face(look, w, hgt, true);
        b->buttonSprites.onDisabled = Face(kGrey, w, hgt, false);
        auto normal = Face(look, w, hgt, false);
        // Shown sprites become the normal one, so release and slide-off name it again.
        b->buttonSprites.onPointerUp = normal;
        b->buttonSprites.onPointerExit = normal;
        b->SetSprite(normal);
        // Each pair is a target scale and a time in seconds, so the press is over after 0.08 s and
        // the release after 0.12 s.
        b->buttonScale.onPointerDown = {0.95, 0.08};
        b->buttonScale.onPointerUp = {1.0, 0.12};
        // Moves the label and icon down by the same 12 as the pressed face. The sign is negative
        // because canvas y runs upwards.
        b->contentOffset = {0, -kLip, 0};
        // The face sits above the lip: centre the content on the face.
        const float faceCentre = (kLip + 6) / 2;
        float textX = 0;
        if (icon) {
            const float iconSize = size.y * 0.52f;
            // The icon's left edge sits 70 in from the button's. For 700 × 170 the icon is 88.4
            // wide and centred at -350 + 70 + 44.2 = -235.8, and the text moves right by 54.2.
            const float iconX = text.empty() ? 0 : -size.x / 2 + 70 + iconSize / 2;
            auto* image = Rect(o, {iconX, faceCentre}, {iconSize, iconSize}, "Icon")
                              ->AddComponent<ui::Image>();
            image->sprite = Sprite::FromFile(Emoji(icon));
            image->preserveAspect = true;
            // Keeps the icon out of hit testing, so a finger on it presses the button below.
            image->raycastTarget = false;
            textX = iconSize / 2 + 10;
        }
        if (!text.empty())
            Caption(o, {textX, faceCentre}, {size.x - 60, size.y - 30}, text, 56,
                    hc::Color(1, 1, 1, 1));
        return b;
    }
    // Turns canvas units into the pixels a finger uses, with y upwards: (0, 0) is (360, 640) and
    // (0, 240) is (360, 800).
    static Vec2 ToScreen(Vec2 units) {
        return Vec2(kWidth / 2.f, kHeight / 2.f) + units * (float(kWidth) / 1080.f);
    }
};

TEST_F(ButtonSample, WritesTheScreenshotWithOneButtonHeldDown) {
    auto& rs = h.engine.Service<RenderService>();
    if (!rs.UseOffscreen(kWidth, kHeight)) GTEST_SKIP() << "no offscreen GPU device here";
    input.SetScreenSize({float(kWidth), float(kHeight)});
    // The event hub is shared by the whole process, so listeners left by another test are dropped
    // first.
    Events::ClearAll();

    SceneObject* camObj = h.Make("Main Camera");
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = hc::Color::FromHex(0x9FD3C7);
    cam->tag = kMainCameraTag;

    SceneObject* screen = h.Make("Screen");
    screen->AddComponent<RectTransform>();
    screen->AddComponent<ui::CanvasScaler>();
    auto* canvas = screen->AddComponent<ui::Canvas>();
    canvas->SetScreenSize({float(kWidth), float(kHeight)});

    SceneObject* card = Rect(screen, {0, 40}, {900, 1180}, "Card");
    auto* panel = card->AddComponent<ui::RoundedRect>();
    panel->color = kCream;
    panel->cornerRadius = 56;
    panel->shadowColor = hc::Color(0, 0, 0, 0.2f);
    panel->shadowOffset = {0, -8};
    panel->shadowSoftness = 28;
    Caption(card, {0, 480}, {800, 110}, "Ready to play?", 72, kInk);
    auto* body = Caption(card, {0, 385}, {800, 70}, "Three items are hiding in the garden", 40,
                         kInk.WithAlpha(0.7f));
    body->style = ui::FontStyle::Regular;

    int clicks = 0;
    Button* play = MakeButton(card, {0, 200}, {700, 170}, kCoral, "Play");
    play->pointerClick.AddListener([&] { ++clicks; });
    Button* next = MakeButton(card, {0, -10}, {700, 170}, kCoral, "Next level");
    MakeButton(card, {0, -220}, {700, 170}, kTeal, "Get 4 hints", "1f3ac");
    MakeButton(card, {-250, -430}, {170, 170}, kTeal, "", "1f3e0");
    MakeButton(card, {0, -430}, {170, 170}, kTeal, "", "1f4a1");
    Button* locked = MakeButton(card, {250, -430}, {170, 170}, kTeal, "", "1f512");
    locked->DisableInteractions();

    // Gives the canvas time to lay itself out before the label's resting place is noted.
    h.Step(2);
    const Vec3 labelBefore = play->sceneObject().FindChild("Label")->transform().localPosition();
    // The card sits 40 above the centre and the button 200 above that, hence the sum.
    input.PressFinger(0, ToScreen({0, 40 + 200}));
    // Twelve frames are 0.2 s, well past the 0.08 s of the press, so the scale has settled at
    // 0.95.
    h.Step(12);
    ASSERT_TRUE(play->active);
    EXPECT_FALSE(next->active);
    EXPECT_FLOAT_EQ(play->GetScale(), 0.95f);
    EXPECT_EQ(play->sceneObject().GetComponent<ui::Image>()->overrideSprite->name(),
              "button-pressed");
    EXPECT_EQ(play->sceneObject().FindChild("Label")->transform().localPosition(),
              labelBefore + Vec3(0, -kLip, 0));

    const std::string path = std::string(hc::testing::BinaryDir()) + "/button_sample.png";
    // Has to be taken before the finger is released, since the picture is meant to show the held
    // button.
    ASSERT_TRUE(rs.Screenshot(path));
    const render::Image frame = rs.LastFrame();
    // The held face shows the pressed coral, the free one the normal coral.
    auto rgb = [&](Vec2 units) {
        const Vec2 px = ToScreen(units);
        // Image rows count from the top and screen y from the bottom, so the row is turned over.
        const uint8_t* p = frame.Pixel(int(px.x), kHeight - 1 - int(px.y));
        return glm::ivec3(p[0], p[1], p[2]);
    };
    // The sample lies left of the words and 20 below the button's centre, which is under the
    // highlight, so it reads the plain face colour.
    EXPECT_NEAR(rgb({-300, 40 + 200 - 20}).r, 0xF0, 8);
    EXPECT_NEAR(rgb({-300, 40 - 10 - 20}).r, 0xFF, 8);
    // Red hardly separates the two states, with 0xF0 and 0xFF just 15 apart and 8 allowed either
    // way. Green does: 0x6B is 17 away from the pressed 0x5A.
    EXPECT_NEAR(rgb({-300, 40 - 10 - 20}).g, 0x6B, 8);

    input.ReleaseFinger(0);
    h.Step(12);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(play->GetScale(), 1.f);
    EXPECT_EQ(play->sceneObject().GetComponent<ui::Image>()->overrideSprite->name(), "button");
    RecordProperty("screenshot", path);
}

}  // namespace
