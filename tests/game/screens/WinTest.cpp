// The win screen and the story ending, played to the end through simulated fingers.
#include <gtest/gtest.h>

#include <optional>

#include <SDL2/SDL_keycode.h>

#include "game/framework/LocalStorage.h"
#include "game/level/LevelView.h"
#include "game/screens/BtnStoryLevel.h"
#include "game/screens/Emoji.h"
#include "game/screens/EndStoryLevelManager.h"
#include "game/screens/SceneKit.h"
#include "game/services/ComfortManager.h"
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

// With reduced motion the win is still: the painting cuts back to its fitted scale when the
// zoom-out would start, no confetti or bursts play, the camera stands still behind the win
// screen; the win screen opens at the same time as with full motion.
TEST_F(WinTest, WithReducedMotionTheWinCutsWithoutConfettiAndKeepsItsTime) {
    h.store->SetInt(StoredKeys::kIsReducedMotionOn, 1);
    h.Make("ComfortManager")->AddComponent<ComfortManager>();
    AddLevel("3", SmallLevel());
    StartGame();
    auto effectsPlaying = [&] {
        for (auto* fx :
             {Driver()->gameCamera->confetti1.get(), Driver()->gameCamera->confetti2.get()})
            if (fx && fx->IsPlaying()) return true;
        for (auto& burst : Driver()->explosionEffects)
            if (burst)
                if (auto* fx = burst->GetComponent<ParticleEffect>(); fx && fx->IsPlaying())
                    return true;
        return false;
    };
    bool played = false;
    const float fitted = View()->transform().localScale().x;
    for (int i = 0; i < 3; ++i) {  // zoomed in from the keyboard, so the win has a zoom-out
        input.PressKey(SDLK_PLUS);
        h.Step();
        input.ReleaseKey(SDLK_PLUS);
        h.StepSeconds(0.3);
    }
    std::vector<CollectableItem*> left;
    for (auto* item : Items())
        if (!item->IsFound()) left.push_back(item);
    ASSERT_FALSE(left.empty());
    for (size_t i = 0; i + 1 < left.size(); ++i) FindItem(*left[i]);
    double found = 0;  // when the last find lands
    FindItemWith(*left.back(), [&](Vec2 at) {
        Tap(at);
        found = h.engine.time().time;
    });
    ASSERT_TRUE(View()->IsComplete);
    const float zoomed = View()->transform().localScale().x;
    ASSERT_GT(zoomed, fitted * 1.5f);
    h.StepSeconds(LevelView::kWinZoomDelay - 0.1);
    played |= effectsPlaying();
    EXPECT_FLOAT_EQ(View()->transform().localScale().x, zoomed) << "nothing moves before";
    h.StepSeconds(0.15);
    const float cut = View()->transform().localScale().x;
    EXPECT_LT(cut, zoomed / 1.5f) << "the zoom-out is a cut";
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(View()->transform().localScale().x, cut);
    const Vec3 still = Driver()->gameCamera->transform().position();
    ASSERT_TRUE(h.StepUntil(
        [&] {
            played |= effectsPlaying();
            return WinScreen().sceneObject().activeSelf();
        },
        400));
    EXPECT_NEAR(h.engine.time().time - found, LevelView::kWinEventDelay, 0.1);
    h.StepSeconds(2);
    played |= effectsPlaying();
    EXPECT_FALSE(played) << "no confetti, no bursts";
    EXPECT_LT(glm::length(Driver()->gameCamera->transform().position() - still), 1.f)
        << "the camera stands still";
}

TEST_F(WinTest, AfterTheFirstLevelNextStartsTheNextLevelInPlace) {
    AddLevel("1", SmallLevel());
    AddLevel("2", SmallLevel());
    StartGame();
    FindAll();
    ASSERT_TRUE(
        h.StepUntil([&] { return WinScreen().buttonNext->sceneObject().activeSelf(); }, 600));
    TapControl(WinScreen().buttonNext->sceneObject());
    ASSERT_TRUE(h.StepUntilLoaded(
        [&] { return View() && !Driver()->isLoading && Driver()->levelData->name == "2"; }));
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
        // In the light: the win's dim has gone from the ending's white card.
        SceneObject* card = ending->FindChild("Card");
        ASSERT_TRUE(card);
        EXPECT_GT(PixelsLike(f, *card, kit::palette::kWhite, 0.04f), 20000) << "an undimmed card";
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
