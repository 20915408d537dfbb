// The win screen and the story ending, played to the end through simulated fingers.
#include <gtest/gtest.h>

#include <optional>

#include "game/screens/BtnStoryLevel.h"
#include "game/screens/Emoji.h"
#include "game/screens/EndStoryLevelManager.h"
#include "game/screens/SceneKit.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class WinTest : public HudTest {
public:
    int homeDecorLoads = 0;
    void SetUp() override {
        HudTest::SetUp();
        h.engine.scenes().Register("HomeDecor", [this](Scene&) { ++homeDecorLoads; });
    }
    void FindAll() {
        for (auto* item : Items())
            if (!item->IsFound()) FindItem(*item);
    }
    static content::LevelContent WithEnding() {
        content::LevelContent l = SmallLevel();
        content::EndScreen e;
        e.picture1 = {"emoji/1f384.svg", {0, 250}, 640, ""};
        e.picture2 = {"emoji/1f381.svg", {0, 250}, 640, ""};
        e.smoke = {"emoji/1f4a8.svg", {0, 250}, 720, ""};
        e.text = "Every present is back under the tree!";
        e.textFull = "Every present is back under the tree! The village sings by the fire.";
        e.btnSkip = {"", {0, -450}, 420, "Skip"};
        e.btnActive = {"", {0, -450}, 420, "Read more"};
        e.btnNext = {"", {0, -650}, 420, "Next"};
        l.endUI = e;
        return l;
    }
};

// The mean brightness of the frame's middle band, between the HUD's bars.
double MiddleBrightness(const render::Image& f) {
    double sum = 0;
    int n = 0;
    for (int y = f.height * 3 / 10; y < f.height * 7 / 10; y += 2)
        for (int x = 0; x < f.width; x += 2) {
            const uint8_t* p = f.Pixel(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    return n ? sum / n : 0;
}

TEST_F(WinTest, TheWinFadeDarkensThePaintingBeforeTheWinScreenOpens) {
    RenderService& render = h.engine.Service<RenderService>();
    // Frames are drawn offscreen only where they are looked at.
    auto look = [&]() -> std::optional<double> {
        if (!UseOffscreen()) return std::nullopt;
        h.Step();
        const double b = MiddleBrightness(render.LastFrame());
        render.UseNull(540, 960);
        return b;
    };
    AddLevel("3", SmallLevel());
    StartGame();
    FindAll();           // the last find happened 0.4 s ago
    h.StepSeconds(2.9);  // t = 3.3: the painting is back at its fitted scale, not yet fading
    const std::optional<double> before = look();
    if (!before) GTEST_SKIP() << "no offscreen device here";
    h.StepSeconds(0.63);  // t = 3.95: a third into the fade, the win screen not yet open
    const double during = look().value_or(0);
    ASSERT_FALSE(WinScreen().sceneObject().activeSelf());
    EXPECT_LT(during, *before - 15) << "before " << *before << ", during " << during;
    h.StepSeconds(1.2);  // the fade has ended under the open win screen
    ASSERT_TRUE(WinScreen().sceneObject().activeSelf());
    EXPECT_LT(look().value_or(255), during);
}

TEST_F(WinTest, TheRewardShowsTwoSecondsAfterOpeningAndNextCreditsTheCoinsOnTheWayToDecoration) {
    AddLevel("3", SmallLevel());
    StartGame();
    FindAll();
    ASSERT_TRUE(h.StepUntil([&] { return WinScreen().sceneObject().activeSelf(); }, 400));
    EXPECT_FALSE(Hud().sceneObject().activeSelf());
    EXPECT_FALSE(WinScreen().buttonNext->sceneObject().activeSelf());
    EXPECT_FALSE(WinScreen().rewardBox->activeSelf());
    EXPECT_FLOAT_EQ(WinScreen().smileEmoji->GetScale(), 0.2f);
    ASSERT_EQ(video.Of("complete").size(), 1u);
    h.StepSeconds(1.9);
    EXPECT_FALSE(WinScreen().buttonNext->sceneObject().activeSelf());
    h.StepSeconds(0.15);
    EXPECT_TRUE(WinScreen().rewardBox->activeSelf());
    EXPECT_EQ(WinScreen().rewardTxt->text, "50.000");
    EXPECT_FALSE(WinScreen().buttonLevelCollection->sceneObject().activeSelf());
    Emoji* faces[] = {WinScreen().sadEmoji.get(), WinScreen().smileEmoji.get(),
                      WinScreen().loveEmoji.get()};
    const float xs[] = {-150, 0, 150};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(faces[i]->sceneObject().activeSelf());
        EXPECT_FLOAT_EQ(faces[i]->GetPositionX(), xs[i]);
    }
    // The love face: the others go, it settles larger in the middle.
    TapControl(faces[2]->sceneObject());
    h.StepSeconds(0.6);
    EXPECT_FALSE(faces[0]->sceneObject().activeSelf());
    EXPECT_FALSE(faces[1]->sceneObject().activeSelf());
    EXPECT_NEAR(faces[2]->GetPositionX(), 0, 1e-3);
    EXPECT_NEAR(faces[2]->GetScale(), 0.35f, 1e-4);

    TapControl(WinScreen().buttonNext->sceneObject());
    h.Step(2);
    EXPECT_EQ(h.store->GetInt("RoomDecorCoin", 0), 50000);
    EXPECT_EQ(homeDecorLoads, 1);
}

TEST_F(WinTest, AfterTheFirstLevelNextStartsTheNextLevelInPlace) {
    AddLevel("1", SmallLevel());
    AddLevel("2", SmallLevel());
    StartGame();
    FindAll();
    ASSERT_TRUE(
        h.StepUntil([&] { return WinScreen().buttonNext->sceneObject().activeSelf(); }, 600));
    TapControl(WinScreen().buttonNext->sceneObject());
    ASSERT_TRUE(h.StepUntil(
        [&] { return View() && !Driver()->isLoading && Driver()->levelData->name == "2"; }, 600));
    h.Step(2);
    EXPECT_EQ(homeDecorLoads, 0);
    EXPECT_TRUE(Hud().sceneObject().activeSelf());
    EXPECT_EQ(Hud().foundTxt->text, "0/3");
}

TEST_F(WinTest, AStoryEndingChangesItsPicturesAndRevealsItsTextThenLeadsToDecoration) {
    const bool shots = UseOffscreen();
    AddLevel("6", WithEnding());
    StartGame();
    FindAll();
    ASSERT_TRUE(
        h.StepUntil([&] { return WinScreen().buttonNext->sceneObject().activeSelf(); }, 600));
    if (shots) {
        const render::Image f = Shot("win_revealed");
        SceneObject& next = WinScreen().buttonNext->sceneObject();
        EXPECT_GT(PixelsLike(f, next, kit::palette::kCoral), 10000) << "the coral Next button";
    }
    TapControl(WinScreen().buttonNext->sceneObject());
    SceneObject* ending = View()->endUI.get();
    ASSERT_TRUE(ending && ending->activeInHierarchy());
    auto* pictures = ending->GetComponent<EndStoryLevelManager>();
    auto* story = ending->GetComponent<BtnStoryLevel>();
    h.Step();  // its first frame starts the routines
    h.StepSeconds(0.45);
    EXPECT_FALSE(pictures->aniSmoke->activeSelf());
    h.StepSeconds(0.1);
    EXPECT_TRUE(pictures->aniSmoke->activeSelf());
    EXPECT_TRUE(pictures->ani1->activeSelf());
    h.StepSeconds(0.5);
    EXPECT_FALSE(pictures->ani1->activeSelf());
    EXPECT_TRUE(pictures->ani2->activeSelf());
    EXPECT_TRUE(story->btnSkip->activeSelf());
    EXPECT_FALSE(story->textFull->activeSelf());
    h.StepSeconds(2.1);
    EXPECT_TRUE(story->textFull->activeSelf());
    EXPECT_TRUE(story->btnActive->activeSelf());
    EXPECT_FALSE(story->btnSkip->activeSelf());
    if (shots) {
        const render::Image f = Shot("story_ending");
        EXPECT_GT(DarkPixelsIn(f, *story->textFull), 100) << "the story's closing text";
    }
    EXPECT_EQ(homeDecorLoads, 0);
    TapControl(*ending->FindChild("BtnNext"));
    h.Step(2);
    EXPECT_EQ(homeDecorLoads, 1);
    EXPECT_EQ(h.store->GetInt("RoomDecorCoin", 0), 50000);
}

TEST_F(WinTest, SkipRevealsTheWholeStoryAtOnce) {
    AddLevel("6", WithEnding());
    StartGame();
    FindAll();
    ASSERT_TRUE(
        h.StepUntil([&] { return WinScreen().buttonNext->sceneObject().activeSelf(); }, 600));
    TapControl(WinScreen().buttonNext->sceneObject());
    auto* story = View()->endUI->GetComponent<BtnStoryLevel>();
    h.StepSeconds(0.3);
    TapControl(*story->btnSkip);
    EXPECT_TRUE(story->textFull->activeSelf());
    EXPECT_FALSE(story->text->activeSelf());
}

}  // namespace
