// The special level in the shipped play scene: offered by the win screen of every fifth level,
// played in its own mode through its own camera and rig, with simulated fingers and the fixed
// clock. A reef made in code (or the shipped one, for the pictures) comes through the special
// level builder behind the loader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/BuildPaths.h"

#include "game/framework/LocalStorage.h"
#include "game/level/CameraPivot.h"
#include "game/level/FailClickedSpawner.h"
#include "game/level/LevelProgress.h"
#include "game/level/LevelViewSpecial.h"
#include "game/level/PinchDive.h"
#include "game/level/SpecialLevelBuilder.h"
#include "game/level/XNode.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/PopupLevelSpecial.h"
#include "game/screens/PopupLoadFailed.h"
#include "game/screens/PopupRate.h"
#include "game/screens/SceneKit.h"
#include "game/services/SoundManager.h"
#include "tests/game/screens/HudFixture.h"

namespace hc::game::testing {
namespace {

using hc::testing::Art;
using hc::testing::DarkPixelsIn;
using hc::testing::PixelsLike;

// Four depth layers, each 1.5 × its distance across (so each fills the same share of the view);
// kind 1 on the nearest layer, kind 2 on the second and the third.
content::SpecialLevelContent SmallReef() {
    content::SpecialLevelContent s;
    s.backgroundColor = Color(0.05f, 0.3f, 0.5f, 1);
    s.camera.position = {0, 0, -10};
    s.camera.farClipPlane = 4000;
    s.camera.backgroundColor = s.backgroundColor;
    s.minX = s.minY = -300;
    s.maxX = s.maxY = 300;
    const float depths[] = {600, 1100, 1600, 2100};
    for (int i = 0; i < 4; ++i) {
        content::DepthLayer l;
        l.name = "depth" + std::to_string(i + 1);
        l.depth = depths[i];
        const float size = 1.5f * (depths[i] + 10);
        l.size = {size, size};
        if (i == 3) {
            content::Backdrop b;
            b.art = "emoji/1f7e6.svg";
            b.size = {size, size};
            l.backdrop = b;
        }
        s.layers.push_back(l);
    }
    s.itemSprites = {"emoji/1f41a.svg", "emoji/2b50.svg"};
    s.shadowSprites = {{"emoji/1f41a.svg", true}, {"emoji/2b50.svg", true}};
    s.items.push_back({"1", "depth1", Art("emoji/1f41a.svg", {100, 60}, 2, 40105)});
    s.items.push_back({"2", "depth2", Art("emoji/2b50.svg", {-150, -90}, 3, 30105)});
    s.items.push_back({"2", "depth3", Art("emoji/2b50.svg", {200, 150}, 4, 20105)});
    s.pinch.art = "emoji/1f90f.svg";
    s.pinch.text = "Pinch to dive deeper!";
    s.pinch.position = {0, -520};
    return s;
}

class SpecialLevelTest : public hc::testing::HudTest {
public:
    static constexpr const char* kSpecialKind = "code-special";
    std::optional<content::SpecialLevelContent> reef = SmallReef();
    std::mutex reefMutex;
    LevelDataPtr special;
    int homeDecorLoads = 0;
    bool shootOffer = false;  // EnterReef draws the offer too

    void SetUp() override {
        HudTest::SetUp();
        LevelCreator::playSpecialAtStart = false;
        h.engine.scenes().Register("HomeDecor", [this](Scene&) { ++homeDecorLoads; });
        loader.RegisterBuilder(
            kSpecialKind,
            SpecialLevelBuilder::MakeBuilder(loader,
                                             [this](PrepareContext&, std::string& error)
                                                 -> std::optional<content::SpecialLevelContent> {
                                                 std::lock_guard lock(reefMutex);
                                                 if (!reef)
                                                     error = "LevelSpecial: the reef is broken";
                                                 return reef;
                                             }));
        loader.catalogue().Add("LevelSpecial", kSpecialKind, "code.json");
        special = std::make_shared<LevelData>();
        special->name = "Special";
        special->paintingID = "100";
        special->levelSpritePath = "Thumbnails/LevelSpecial";
        list->specialData = special;
    }
    void BreakReef() {
        std::lock_guard lock(reefMutex);
        reef.reset();
    }

    LevelViewSpecial* Reef() { return dynamic_cast<LevelViewSpecial*>(View()); }
    Camera& ReefCam() { return *Reef()->levelCam; }
    Vec2 ReefScreenOf(Vec3 world) { return Vec2(ReefCam().WorldToScreenPoint(world)); }
    CameraPivot& Rig() { return *Reef()->Pivot(); }
    PopupLevelSpecial& Offer() { return *registry->popupLevelSpecial; }
    // Whether the offer shows; false once the play scene has gone (Next led to decoration).
    static bool OfferShown() {
        UiManager* ui = UiManager::instance.get();
        return ui && ui->popupLevelSpecial &&
               ui->popupLevelSpecial->sceneObject().activeInHierarchy();
    }
    bool Shown(Node& n) { return n.sceneObject().activeInHierarchy(); }
    // The win event has been raised: the win screen opens on it.
    bool Won() { return WinScreen().sceneObject().activeSelf(); }

    void FindAllOfLevel() {
        for (auto* item : Items())
            if (!item->IsFound()) FindItem(*item);
    }
    // Plays level `n` to its win screen and presses Next once it shows.
    void WinAndPressNext() {
        FindAllOfLevel();
        ASSERT_TRUE(h.StepUntil(
            [&] { return Won() && WinScreen().buttonNext->sceneObject().activeSelf(); }, 600));
        // Every fifth level asks for a review first: not now.
        if (registry->popupRate && registry->popupRate->sceneObject().activeSelf()) {
            TapControl(*registry->popupRate->sceneObject().FindChild("Card/Close"));
            h.Step(2);
        }
        TapControl(WinScreen().buttonNext->sceneObject());
        h.Step(2);
    }
    // Level 10 won (the fifth level has a guide of its own), the offer accepted with its Play
    // button: the reef is loaded.
    void EnterReef() {
        AddLevel("10", hc::testing::SmallLevel());
        StartGame();
        WinAndPressNext();
        ASSERT_TRUE(Shown(Offer()));
        SceneObject* play = Offer().sceneObject().FindChild("Card/Play");
        ASSERT_NE(play, nullptr);
        if (shootOffer) {
            h.Step(3);
            const render::Image shot = Shot("special-offer");
            EXPECT_GT(PixelsLike(shot, *play, kit::palette::kCoral), 2000) << "the Play button";
        }
        TapControl(*play);
        ASSERT_TRUE(WaitForLoad());
        ASSERT_NE(Reef(), nullptr);
        h.Step(2);
    }
    // A tap on the item's centre through the reef's camera, and time for it to count alone.
    void TapReef(game::CollectableItem& item) {
        TapAlone(ReefScreenOf(item.transform().position()));
    }
    int ActiveMisses() {
        int n = 0;
        for (auto& x : Driver()->failClickedSpawner->xNodes)
            if (x && x->sceneObject().activeSelf()) ++n;
        return n;
    }
};

TEST_F(SpecialLevelTest, TheTenthWinOffersTheReefAndPlayStartsItInItsOwnModeWithoutAMission) {
    EnterReef();
    EXPECT_EQ(h.store->GetInt("RoomDecorCoin", 0), 50000) << "Next credited the coins once";
    EXPECT_FALSE(WinScreen().sceneObject().activeSelf());
    EXPECT_EQ(homeDecorLoads, 0);
    EXPECT_EQ(Driver()->levelMode, LevelMode::Speical);
    EXPECT_EQ(Driver()->levelData, special);
    EXPECT_EQ(Cam().clearFlags, CameraClearFlags::DepthOnly);
    EXPECT_FALSE(Driver()->gameCanvas->activeSelf());
    EXPECT_FALSE(Driver()->boundary->sceneObject().activeSelf());
    EXPECT_FALSE(Driver()->gameCamera->dragCamera->enabled());
    EXPECT_FALSE(Reef()->CanZoom);
    // The HUD: SPECIAL, no hint button, a card a kind, the counter at zero.
    EXPECT_TRUE(Hud().sceneObject().activeSelf());
    EXPECT_EQ(Hud().levelText->GetText(), "SPECIAL");
    EXPECT_FALSE(Hud().hintButton->activeSelf());
    ASSERT_TRUE(Hud().btnCompass);
    EXPECT_FALSE(Hud().btnCompass->activeSelf()) << "no compass here";
    EXPECT_EQ(Cards().size(), 2u);
    EXPECT_EQ(Hud().foundTxt->text, "0/3");
    EXPECT_TRUE(Shown(*Reef()->pinch));
    // Only level 10 started a mission; the special record is not marked played.
    EXPECT_EQ(video.Of("started").size(), 1u);
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentMissionID), 1);
    EXPECT_FALSE(special->IsUsedToPlay());
    // The reef is drawn by its own camera under the level camera, which leaves it out.
    EXPECT_LT(ReefCam().depth, Cam().depth);
    EXPECT_EQ(Cam().cullingMask & (1u << LevelViewSpecial::kLayer), 0u);
    EXPECT_EQ(ReefCam().cullingMask, 1u << LevelViewSpecial::kLayer);
}

TEST_F(SpecialLevelTest, TheOfferComesOnlyOnEveryFifthLevelWhileTheReefIsUnsolvedAndCloseGoesOn) {
    AddLevel("4", hc::testing::SmallLevel());
    StartGame();
    WinAndPressNext();
    EXPECT_EQ(homeDecorLoads, 1) << "level 4 offers nothing: Next went on";
    EXPECT_FALSE(OfferShown());
}

TEST_F(SpecialLevelTest, ClosingTheOfferGoesOnAsNextWithoutCreditingTwice) {
    AddLevel("10", hc::testing::SmallLevel());
    StartGame();
    WinAndPressNext();
    ASSERT_TRUE(Shown(Offer()));
    EXPECT_EQ(homeDecorLoads, 0);
    TapControl(*Offer().sceneObject().FindChild("Card/Close"));
    h.Step(2);
    EXPECT_EQ(homeDecorLoads, 1);
    EXPECT_EQ(h.store->GetInt("RoomDecorCoin", 0), 50000);
}

TEST_F(SpecialLevelTest, ASolvedReefIsNotOfferedAgain) {
    special->Completed();
    AddLevel("10", hc::testing::SmallLevel());
    StartGame();
    WinAndPressNext();
    EXPECT_EQ(homeDecorLoads, 1);
    EXPECT_FALSE(OfferShown());
}

TEST_F(SpecialLevelTest, FindsCountOnTheCardsSilentlyAndTapsOnNothingLeaveNoMarker) {
    EnterReef();
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_TRUE(sound && sound->completeStepClip && sound->finalStepClip);
    audio->ClearEvents();
    // Open water: no miss ring, finding stays open.
    TapAlone({270, 900});
    TapAlone({40, 300});
    EXPECT_EQ(ActiveMisses(), 0);
    EXPECT_TRUE(Driver()->canTap);

    auto items = Items();
    ASSERT_EQ(items.size(), 3u);
    TapReef(*items[0]);
    TapReef(*items[1]);
    EXPECT_TRUE(items[0]->IsFound());
    EXPECT_TRUE(items[1]->IsFound());
    EXPECT_EQ(Hud().foundTxt->text, "2/3");
    h.StepSeconds(1.2);  // the stars have landed
    EXPECT_EQ(Cards()[0]->NumberItemFound(), 1);
    EXPECT_EQ(Cards()[1]->NumberItemFound(), 1);
    for (const auto& e : audio->events()) {
        if (e.action == SilentAudioBackend::Action::Start) {
            EXPECT_NE(e.clip, sound->completeStepClip->name()) << "no sound a find";
        }
    }
    EXPECT_FALSE(Reef()->IsComplete);
}

TEST_F(SpecialLevelTest, TheLastFindSendsTheRigHomeAtOnceAndWinsTwoSecondsLater) {
    EnterReef();
    auto items = Items();
    TapReef(*items[0]);
    TapReef(*items[1]);
    // Dive and drag away from the start before the last find.
    Pinch({270, 560}, 2.5f, 20);
    Drag({270, 560}, {150, 450});
    const Vec3 away = Rig().transform().localPosition();
    ASSERT_GT(away.z, 100.f);
    const std::string progress = LevelProgress::Key("LevelSpecial");
    EXPECT_NE(h.store->GetString(progress, ""), "") << "a dive left in the middle is kept";
    TapReef(*items[2]);
    ASSERT_TRUE(items[2]->IsFound());
    ASSERT_TRUE(Reef()->IsComplete);
    SoundManager* sound = SoundManager::instance.get();
    bool finalPlayed = false;
    for (const auto& e : audio->events()) finalPlayed |= e.clip == sound->finalStepClip->name();
    EXPECT_TRUE(finalPlayed);
    EXPECT_EQ(h.store->GetInt("LevelSpecial_IsCompleted", 0), 1);
    EXPECT_EQ(h.store->GetString(progress, ""), "") << "solved, it starts afresh next time";
    EXPECT_FALSE(Shown(*Reef()->pinch));
    // TapAlone waited 0.4 s: the rig is already on its way back.
    const Vec3 early = Rig().transform().localPosition();
    EXPECT_LT(early.z, away.z - 20);
    EXPECT_FALSE(Won());
    h.StepSeconds(1.5);  // 1.9 s after the find
    EXPECT_FALSE(Won());
    h.StepSeconds(0.2);
    EXPECT_TRUE(Won());
    for (auto* item : Items()) EXPECT_TRUE(item->sceneObject().activeSelf());
    h.StepSeconds(0.5);  // the return takes 2 s
    const Vec3 home = Rig().transform().localPosition();
    EXPECT_NEAR(home.x, 0, 1e-3);
    EXPECT_NEAR(home.y, 0, 1e-3);
    EXPECT_NEAR(home.z, 0, 1e-3);
    EXPECT_TRUE(Rig().dragCamera->enabled());
    // The reef started no mission, so its win completes none: starts and completions pair up.
    EXPECT_EQ(video.Of("complete").size(), 1u);
    EXPECT_EQ(video.Of("started").size(), 1u);
}

TEST_F(SpecialLevelTest, NextAfterTheReefGoesOnInNormalMode) {
    EnterReef();
    for (auto* item : Items()) TapReef(*item);
    ASSERT_TRUE(h.StepUntil(
        [&] { return Won() && WinScreen().buttonNext->sceneObject().activeSelf(); }, 600));
    // The button's handler, as its press calls it: the mode is back to normal before leaving.
    WinScreen().OnNextLevelButtonClicked();
    EXPECT_EQ(Driver()->levelMode, LevelMode::Normal);
    EXPECT_FALSE(OfferShown()) << "the reef offers nothing after itself";
    h.Step(2);
    EXPECT_EQ(homeDecorLoads, 1);
    EXPECT_EQ(h.store->GetInt("RoomDecorCoin", 0), 100000);
}

TEST_F(SpecialLevelTest, TheStarStartsWhereTheItemShowsThroughTheReefsCamera) {
    EnterReef();
    // Off the centre and deeper, so the two cameras disagree on the raw position.
    Pinch({270, 560}, 2, 15);
    const Vec3 p = Items()[2]->transform().position();
    const Vec3 mapped = Driver()->SpecialToLevelWorld(p);
    const Vec2 seen = ReefScreenOf(p);
    const Vec2 drawn = ScreenOf(mapped);
    EXPECT_NEAR(drawn.x, seen.x, 0.5f);
    EXPECT_NEAR(drawn.y, seen.y, 0.5f);
    EXPECT_GT(glm::length(Vec2(mapped) - Vec2(p)), 10.f);
    // The star that flies for the find leaves from there.
    TapReef(*Items()[2]);
    h.Step();
    SceneObject* star = nullptr;
    for (auto& s : Driver()->starEffects)
        if (s && s->activeSelf()) star = s.get();
    ASSERT_NE(star, nullptr);
}

TEST_F(SpecialLevelTest, PinchDivesWithinTheRigsDepthAndPanningStopsAtTheLayersEdges) {
    EnterReef();
    Pinch({270, 560}, 6, 20);
    Pinch({270, 560}, 6, 20);
    EXPECT_NEAR(Rig().transform().localPosition().z, 2100 - SpecialLevelBuilder::kFarLayerMargin,
                1e-2);
    Pinch({270, 560}, 1 / 8.f, 20, 400);
    Pinch({270, 560}, 1 / 8.f, 20, 400);
    EXPECT_NEAR(Rig().transform().localPosition().z, 0, 1e-2);
    // Back at the start the nearest layer bounds the view, and every layer shows in full again.
    EXPECT_EQ(Rig().currentLayer.get(), Rig().layers[0].get());
    for (auto& l : Rig().layers)
        EXPECT_FLOAT_EQ(l->sceneObject().GetComponent<ui::CanvasGroup>()->alpha, 1.f);
    // Dragged far to a corner, the rig stops where the nearest layer's edge meets the view's.
    for (int i = 0; i < 6; ++i) Drag({400, 700}, {150, 250});
    const Vec3 p = Rig().transform().localPosition();
    EXPECT_LT(Rig().maxX, 300.f) << "the layer's bound is tighter than the rig's";
    EXPECT_NEAR(p.x, Rig().maxX, 1e-2);
    EXPECT_NEAR(p.y, Rig().maxY, 1e-2);
    const float d = 600 - (p.z - 10), h = 2 * d * CameraPivot::kTanHalfFov;
    EXPECT_NEAR(p.y + h / 2, 1.5f * 610 / 2, 0.5f) << "the view's top edge is the layer's";
}

TEST_F(SpecialLevelTest, ABrokenReefShowsTheLoadFailureAndRetryTriesTheReefAgain) {
    BreakReef();
    AddLevel("10", hc::testing::SmallLevel());
    StartGame();
    WinAndPressNext();
    TapControl(*Offer().sceneObject().FindChild("Card/Play"));
    auto failed = [&] { return Shown(*registry->popupLoadFailed); };
    ASSERT_TRUE(h.StepUntil(failed, 600));
    EXPECT_EQ(registry->popupLoadFailed->data, special);
    EXPECT_EQ(Driver()->levelMode, LevelMode::Speical);
    EXPECT_EQ(View(), nullptr);
    registry->popupLoadFailed->OnRetryButtonClicked();
    ASSERT_TRUE(h.StepUntil(failed, 600));
    EXPECT_EQ(Driver()->levelMode, LevelMode::Speical) << "retry tried the reef, not a level";
    EXPECT_EQ(video.Of("started").size(), 1u);
    // Mended, the next retry plays it: the driver kept running.
    {
        std::lock_guard lock(reefMutex);
        reef = SmallReef();
    }
    registry->popupLoadFailed->OnRetryButtonClicked();
    ASSERT_TRUE(WaitForLoad());
    ASSERT_NE(Reef(), nullptr);
    EXPECT_EQ(Hud().levelText->GetText(), "SPECIAL");
}

// Chosen from the decoration scene's collection, the play scene starts with the reef, once.
TEST_F(SpecialLevelTest, APlaySceneAskedForTheReefStartsWithIt) {
    AddLevel("3", hc::testing::SmallLevel());
    LevelCreator::playSpecialAtStart = true;
    StartGame();
    ASSERT_NE(Reef(), nullptr);
    EXPECT_FALSE(LevelCreator::playSpecialAtStart);
    EXPECT_EQ(Driver()->levelMode, LevelMode::Speical);
    EXPECT_TRUE(video.Of("started").empty());
}

// The level collection's tile above level 1 plays the reef at any time, even in the middle of a
// level (which is then abandoned), and marks it once it is solved.
TEST_F(SpecialLevelTest, TheCollectionsTilePlaysTheReefAtAnyTime) {
    const bool pictures = UseOffscreen();
    AddLevel("1", hc::testing::SmallLevel())->Completed();
    AddLevel("2", hc::testing::SmallLevel())->Completed();
    AddLevel("7", hc::testing::SmallLevel());  // past the first-time tips
    h.store->SetInt("isTutorialComplete", 1);  // a returning player: past the first-find guide
    StartGame();
    ASSERT_EQ(Driver()->levelData->name, "7");
    TapControl(Hud().buttonCollection->sceneObject());
    h.Step(3);
    LevelCollection& collection = *registry->levelCollection;
    ASSERT_TRUE(collection.sceneObject().activeSelf());
    ASSERT_TRUE(collection.specialTile && collection.specialTile->activeInHierarchy());
    EXPECT_FALSE(collection.specialDone->activeSelf());
    SceneObject* tile = collection.specialTile->FindChild("SpecialTile");
    ASSERT_NE(tile, nullptr);
    if (pictures) {
        const render::Image shot = Shot("special-collection-tile");
        EXPECT_GT(PixelsLike(shot, *tile, kit::palette::kSunshine), 3000);
    }
    TapControl(*tile);
    ASSERT_TRUE(WaitForLoad());
    ASSERT_NE(Reef(), nullptr);
    h.Step(2);
    EXPECT_FALSE(collection.sceneObject().activeSelf());
    EXPECT_EQ(Driver()->levelMode, LevelMode::Speical);
    EXPECT_EQ(video.Of("abandoned").size(), 1u) << "level 7 was left unfinished";
    EXPECT_EQ(Hud().levelText->GetText(), "SPECIAL");
    special->Completed();
    collection.sceneObject().SetActive(true);
    EXPECT_TRUE(collection.specialDone->activeSelf());
}

// The shipped reef, drawn offscreen: at its start, mid-dive with items on two depths in view, and
// under its win screen. The pictures are written beside the tests to be looked at.
TEST_F(SpecialLevelTest, ScreenshotsOfTheShippedReefAtItsStartMidDiveAndWon) {
    const std::filesystem::path content = std::filesystem::path(hc::SourceDir()) / "content";
    std::string error;
    const std::string file = "levels/LevelSpecial.json";
    auto json = content::ReadJsonFile(content / file, file, error);
    ASSERT_TRUE(json) << error;
    auto shipped = content::ParseSpecialLevelContent(*json, file, error);
    ASSERT_TRUE(shipped) << error;
    {
        std::lock_guard lock(reefMutex);
        reef = *shipped;
    }
    std::error_code ec;
    std::filesystem::create_directory_symlink(content / "art", root / "art", ec);
    ASSERT_FALSE(ec) << ec.message();
    if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device here";
    shootOffer = true;
    EnterReef();
    h.Step(3);
    // Distinct colours in the middle of the screen: the reef's layers, not one flat fill.
    auto colours = [](const render::Image& f) {
        std::set<uint32_t> seen;
        for (int y = f.height / 4; y < f.height * 3 / 4; y += 4)
            for (int x = 0; x < f.width; x += 4) {
                const uint8_t* p = f.Pixel(x, y);
                seen.insert(uint32_t(p[0] >> 4) << 8 | uint32_t(p[1] >> 4) << 4 | (p[2] >> 4));
            }
        return seen.size();
    };
    const render::Image start = Shot("special-start");
    EXPECT_GT(colours(start), 40u);
    SceneObject* guide = Reef()->pinch->sceneObject().FindChild("Guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_GT(PixelsLike(start, *guide, kit::palette::kCream, 0.1f), 2000) << "the pinch guide";
    EXPECT_GT(DarkPixelsIn(start, *guide), 200) << "its text";

    // Mid-dive: past the nearest layer, items of two depths on screen in front of the camera.
    Pinch({270, 560}, 2.2f, 20);
    h.Step(5);
    std::set<std::string> depthsInView;
    for (auto* item : Items()) {
        const Vec3 p = ReefCam().WorldToScreenPoint(item->transform().position());
        if (p.z > 150 && p.x > 0 && p.x < 540 && p.y > 150 && p.y < 960)
            depthsInView.insert(item->sceneObject().parent()->name());
    }
    EXPECT_GE(depthsInView.size(), 2u);
    const render::Image dive = Shot("special-dive");
    EXPECT_GT(colours(dive), 40u);

    for (auto* item : Items())
        if (!item->IsFound()) {
            for (int i = 0; i < 4; ++i) {
                const Vec3 p = ReefCam().WorldToScreenPoint(item->transform().position());
                if (p.z > 150 && p.x > 60 && p.x < 480 && p.y > 250 && p.y < 880) break;
                if (p.z <= 150)
                    Pinch({270, 560}, 0.5f, 15, 300);
                else
                    Drag(Vec2(p), {270, 560});
            }
            TapReef(*item);
        }
    ASSERT_TRUE(Reef()->IsComplete);
    ASSERT_TRUE(h.StepUntil(
        [&] { return Won() && WinScreen().buttonNext->sceneObject().activeSelf(); }, 600));
    h.StepSeconds(0.5);
    const render::Image won = Shot("special-win");
    EXPECT_GT(PixelsLike(won, WinScreen().buttonNext->sceneObject(), kit::palette::kCoral), 2000);
    EXPECT_EQ(h.store->GetInt("LevelSpecial_IsCompleted", 0), 1);
    ASSERT_TRUE(WinScreen().levelImage->sprite) << "the reef's thumbnail in the frame";
    EXPECT_GT(
        PixelsLike(won, WinScreen().levelImage->sceneObject(), Color::FromHex(0x0E4D7A), 0.25f), 0);
}

}  // namespace
}  // namespace hc::game::testing
