// A story level's start panel in the play scene, through simulated fingers: it shows the story's
// picture, title and text over the dimmed painting, keeps every touch from the painting, and its
// Play button fits the painting, shows the HUD and lets the finds begin.
#include <gtest/gtest.h>

#include "game/level/Boundary.h"
#include "game/screens/BtnPlayNow.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class StoryStartTest : public HudTest {
public:
    static content::LevelContent WithStart() {
        content::LevelContent l = SmallLevel();
        content::StartScreen s;
        s.picture = {"emoji/1f384.svg", {0, 200}, 640, ""};
        s.title = "The Lost Presents";
        s.text = "Grandpa's presents blew away! Find them before the party.";
        s.btnPlay = {"", {0, -600}, 420, "Play"};
        l.startUI = s;
        return l;
    }
    SceneObject* Panel() { return View()->startUI.get(); }
    SceneObject* PlayButton() { return Panel() ? Panel()->FindChild("BtnPlayNow") : nullptr; }
    std::string LabelText(const std::string& path) {
        SceneObject* o = Panel()->FindChild(path);
        auto* l = o ? o->GetComponentInChildren<ui::Label>() : nullptr;
        return l ? l->text : "<none>";
    }
    float Zoom() { return View()->transform().localScale().x; }
};

TEST_F(StoryStartTest, ThePaintingIgnoresEveryTouchUntilPlayAndPlayBeginsTheLevel) {
    AddLevel("6", WithStart());
    StartGame();
    ASSERT_TRUE(Panel() && Panel()->activeInHierarchy());
    EXPECT_EQ(LabelText("Card/Title"), "The Lost Presents");
    EXPECT_EQ(LabelText("Text"), "Grandpa's presents blew away! Find them before the party.");
    EXPECT_EQ(LabelText("BtnPlayNow"), "Play");
    SceneObject* picture = Panel()->FindChild("Picture");
    ASSERT_TRUE(picture);
    auto* image = picture->GetComponent<ui::Image>();
    EXPECT_TRUE(image && image->sprite);
    ASSERT_TRUE(PlayButton());
    EXPECT_TRUE(PlayButton()->GetComponent<BtnPlayNow>());
    EXPECT_FALSE(Hud().sceneObject().activeInHierarchy());

    // Taps on every item (each on screen, so they would find it were the panel not there), a
    // drag, a pinch and a double tap.
    const float zoom = Zoom();
    const Vec3 camera = scene.camera->transform().position();
    for (auto* item : Items()) {
        const Vec2 at = ScreenOf(item->transform().position());
        ASSERT_TRUE(at.x > 0 && at.x < 540 && at.y > 0 && at.y < 960) << at.x << ", " << at.y;
        TapAlone(at);
    }
    Drag({270, 300}, {120, 700});
    Pinch({270, 480}, 3, 15);
    Tap({270, 480});
    Tap({270, 480});
    h.StepSeconds(1.0);
    for (auto* item : Items()) EXPECT_FALSE(item->IsFound());
    EXPECT_EQ(View()->foundItemCount, 0);
    EXPECT_FLOAT_EQ(Zoom(), zoom);
    EXPECT_EQ(scene.camera->transform().position(), camera);
    EXPECT_TRUE(Panel()->activeInHierarchy());
    EXPECT_FALSE(Hud().sceneObject().activeInHierarchy());

    TapControl(*PlayButton());
    h.Step(2);
    EXPECT_FALSE(Panel()->activeInHierarchy());
    EXPECT_TRUE(Hud().sceneObject().activeInHierarchy());
    EXPECT_TRUE(View()->CanZoom);
    EXPECT_NEAR(Zoom(), scene.boundary->GetGameSpace() / LevelView::kPaintingSize, 1e-4);
    // Framed as any level starts: the camera over the painting's middle.
    EXPECT_NEAR(scene.camera->transform().position().x, 0, 1e-3);
    // Now the painting is in play: a tap finds.
    game::CollectableItem* first = Items()[0];
    FindItem(*first);
    EXPECT_TRUE(first->IsFound());
    EXPECT_EQ(Hud().foundTxt->text, "1/3");
}

TEST_F(StoryStartTest, TheCreamCardAndTheCoralPlayButtonShowOverTheDimmedPainting) {
    if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device";
    AddLevel("6", WithStart());
    StartGame();
    Shot("story_start");
    const render::Image panel = h.engine.Service<RenderService>().LastFrame();
    // Pixels from the top left; the 540 × 960 screen shows the 1080 × 1920 layout at half size.
    auto near = [](const uint8_t* p, uint32_t rgb, int slack) {
        return std::abs(p[0] - int(rgb >> 16)) <= slack &&
               std::abs(p[1] - int((rgb >> 8) & 0xFF)) <= slack &&
               std::abs(p[2] - int(rgb & 0xFF)) <= slack;
    };
    // The card beside the picture's frame, and the Play button left of its label.
    EXPECT_TRUE(near(panel.Pixel(70, 530), 0xFFF6E5, 6));
    EXPECT_TRUE(near(panel.Pixel(120, 780), 0xFF6B5B, 6));
    // Outside the card, the painting's background (0.2, 0.3, 0.4) is darkened to 45 %.
    EXPECT_TRUE(near(panel.Pixel(4, 4), 0x17222E, 8));

    TapControl(*PlayButton());
    h.Step(2);
    const render::Image play = h.engine.Service<RenderService>().LastFrame();
    EXPECT_GT(play.Pixel(4, 4)[2], panel.Pixel(4, 4)[2] + 30);  // no longer dimmed
}

}  // namespace
