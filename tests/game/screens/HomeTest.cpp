// The home screen of the shipped play scene, reached and left through simulated fingers: which
// map shows, the tiles popping in, the current tile's look, a won level's cover fading away, the
// next-map and play buttons, the bottom menu and the drifting backdrop.
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "game/content/MapFormat.h"
#include "game/screens/BtnToggleMenuBottom.h"
#include "game/screens/Home.h"
#include "game/screens/HomeBackground.h"
#include "game/screens/MenuBottom.h"
#include "game/screens/SceneKit.h"
#include "game/services/ComfortManager.h"
#include "tests/game/screens/HudFixture.h"
#include "tests/support/LabelCheck.h"
#include "tests/support/TestPaths.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class HomeTest : public HudTest {
public:
    void SetUp() override {
        HudTest::SetUp();
        h.engine.Service<AudioService>().UseSilentBackend();
    }

    // `perMap` levels on each of `maps` maps, levels "1", "2", … in order, written as content.
    void MakeMaps(int maps, int perMap, int tilesShort = 0, int bonusLevel = 0) {
        nlohmann::json home;
        home["maps"] = nlohmann::json::array();
        const Vec2 spots[5] = {{-250, -520}, {240, -280}, {-220, -20}, {250, 240}, {-120, 500}};
        int level = 1;
        for (int m = 1; m <= maps; ++m) {
            content::MapContent map;
            map.name = "Map number " + std::to_string(m);
            map.background = "art/maps/bg.svg";
            for (int k = 0; k < perMap; ++k, ++level) {
                AddLevel(std::to_string(level), SmallLevel(),
                         level == bonusLevel ? LevelType::Video : LevelType::Normal);
                map.levels.push_back(std::to_string(level));
                if (m == maps && k >= perMap - tilesShort) continue;
                content::MapTile t;
                t.level = std::to_string(level);
                t.position = spots[k % 5];
                t.cover = "emoji/1f512.svg";
                t.reveal.art = "emoji/1f3e1.svg";
                t.reveal.position = t.position;
                t.reveal.scale = 6;
                map.tiles.push_back(t);
            }
            const std::string address = "Map" + std::to_string(m);
            std::filesystem::create_directories(root / "maps");
            std::ofstream(root / "maps" / (address + ".json"))
                << content::MapContentToJson(map).dump();
            loader.catalogue().Add(address, "map", "maps/" + address + ".json");
            home["maps"].push_back(address);
        }
        std::ofstream(root / "maps" / "Home.json") << home.dump();
        std::filesystem::create_directories(root / "art" / "maps");
        std::ofstream(root / "art" / "maps" / "bg.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 3240 1920\">"
               "<rect width=\"3240\" height=\"1920\" fill=\"#BFE8F7\"/>"
               "<rect y=\"1000\" width=\"3240\" height=\"920\" fill=\"#7CC46A\"/></svg>";
    }
    // The game's own first `maps` maps and their backgrounds, with code-made levels behind them.
    void RealMaps(int maps) {
        const std::filesystem::path content = std::filesystem::path(TestsDir()) / ".." / "content";
        nlohmann::json home;
        home["maps"] = nlohmann::json::array();
        std::filesystem::create_directories(root / "maps");
        for (int m = 1; m <= maps; ++m) {
            const std::string address = "Map" + std::to_string(m);
            std::filesystem::copy_file(content / "maps" / (address + ".json"),
                                       root / "maps" / (address + ".json"));
            std::filesystem::create_directories(root / "art" / "maps" / address);
            std::filesystem::copy_file(content / "art" / "maps" / address / "background.svg",
                                       root / "art" / "maps" / address / "background.svg");
            loader.catalogue().Add(address, "map", "maps/" + address + ".json");
            home["maps"].push_back(address);
        }
        std::ofstream(root / "maps" / "Home.json") << home.dump();
        for (int i = 1; i <= 5 * maps; ++i) AddLevel(std::to_string(i), SmallLevel());
    }
    void CompleteLevels(int count) {
        for (int i = 0; i < count; ++i) list->levelDatas[size_t(i)]->Completed();
    }
    // The shipped play scene, waiting for the current level.
    void StartScene() {
        BuildGameScene(h.engine.scenes().active());
        registry = UiManager::instance.get();
        ASSERT_TRUE(registry);
        registry->reachability = [] { return true; };
        scene.driver = LevelCreator::instance.get();
        scene.camera = scene.driver->gameCamera.get();
        scene.boundary = scene.driver->boundary.get();
        ASSERT_TRUE(h.StepUntilLoaded([&] { return View() && !Driver()->isLoading; }))
            << "no level view";
        h.Step(2);
    }
    Home& TheHome() { return *registry->home; }
    bool Shown(const Ref<Button>& b) { return b && b->sceneObject().activeInHierarchy(); }
    void PressHome() { TapControl(Hud().buttonHome->sceneObject()); }
    std::vector<MapItemUi*> Tiles() {
        std::vector<MapItemUi*> out;
        for (auto& t : TheHome().currentMap->mapItems) out.push_back(t.get());
        return out;
    }
};

TEST_F(HomeTest, WithEveryMapDoneTheLastMapShowsAndALaterCompletionShowsPlayAtOnce) {
    MakeMaps(2, 3);
    CompleteLevels(6);
    StartScene();
    PressHome();
    EXPECT_FALSE(Hud().sceneObject().activeSelf());
    ASSERT_TRUE(TheHome().sceneObject().activeSelf());
    EXPECT_EQ(TheHome().currentMapIndex, 1);
    EXPECT_TRUE(TheHome().allMapCompletetd());
    EXPECT_EQ(TheHome().mapText->GetValue(), "Map 2");
    EXPECT_EQ(TheHome().levelText->GetValue(), "Level 6");
    for (MapItemUi* t : Tiles()) EXPECT_FALSE(t->sceneObject().activeSelf());
    // A map with completed levels calls its completion at once: play is there.
    EXPECT_TRUE(Shown(TheHome().buttonPlay));
    TheHome().UpdateCurrentMap(list->levelDatas[5]);
    EXPECT_TRUE(Shown(TheHome().buttonPlay));
    EXPECT_FALSE(Shown(TheHome().buttonNextMap));
}

TEST_F(HomeTest, AnUnplayedBonusLevelDoesNotHoldItsMapBack) {
    MakeMaps(2, 3, 0, 2);
    list->levelDatas[0]->Completed();
    list->levelDatas[2]->Completed();
    StartScene();
    ASSERT_EQ(Driver()->levelData->name, "4");
    PressHome();
    EXPECT_EQ(TheHome().currentMapIndex, 1);
    EXPECT_TRUE(Tiles()[0]->outlineGreen->sceneObject().activeSelf());
}

TEST_F(HomeTest, TheFirstLevelLaysTheMapOutStillAndHomeGoesAwayInTheSameFrame) {
    MakeMaps(1, 5);
    StartScene();
    ASSERT_EQ(Driver()->levelData->name, "1");
    // The release shows the screen, whose set-up runs and hides it again in that same frame.
    Press(0, PixelOf(Hud().buttonHome->sceneObject()));
    Release(0);
    EXPECT_TRUE(TheHome().IsSetUp());
    EXPECT_FALSE(TheHome().sceneObject().activeSelf());
    EXPECT_TRUE(Hud().sceneObject().activeSelf()) << "the level goes on with its HUD";
    for (MapItemUi* t : Tiles()) EXPECT_FLOAT_EQ(t->GetScale(), 1);
    EXPECT_TRUE(TheHome().currentMap->sceneObject().activeSelf());
}

TEST_F(HomeTest, AFreshMapPopsItsTilesInTurnAndShowsPlayAfterASecond) {
    MakeMaps(2, 5);
    CompleteLevels(5);
    StartScene();
    ASSERT_EQ(Driver()->levelData->name, "6");
    // The release shows the screen; its set-up runs later in that frame.
    Press(0, PixelOf(Hud().buttonHome->sceneObject()));
    ASSERT_FALSE(TheHome().IsSetUp());
    Release(0);
    ASSERT_TRUE(TheHome().sceneObject().activeSelf());
    ASSERT_TRUE(TheHome().IsSetUp());
    const double setUp = h.engine.time().time;
    EXPECT_EQ(TheHome().currentMapIndex, 1);
    EXPECT_FALSE(TheHome().allMapCompletetd());
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), 5u);
    for (MapItemUi* tile : tiles) EXPECT_FLOAT_EQ(tile->GetScale(), 0);
    // When each tile pops, and when play shows (the map's completion), after the set-up.
    std::vector<double> popped(5, -1);
    double play = -1;
    while (h.engine.time().time - setUp < 1.2) {
        h.Step();
        const double at = h.engine.time().time - setUp;
        for (size_t i = 0; i < 5; ++i)
            if (popped[i] < 0 && tiles[i]->GetScale() == 1) popped[i] = at;
        if (play < 0 && Shown(TheHome().buttonPlay)) play = at;
    }
    const double frame = h.driver.step();
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(popped[i], 0.1 + 0.2 * double(i), frame * 1.01) << "tile " << i;
    EXPECT_NEAR(play, 1.0, frame * 1.01);
    // The current tile: outline and lawn-green caption; the others plain locked tiles.
    const Color lawn{124 / 255.f, 252 / 255.f, 0, 1};
    for (size_t i = 0; i < tiles.size(); ++i) {
        auto* label = tiles[i]->levelText->sceneObject().GetComponent<ui::Label>();
        EXPECT_EQ(label->text, "Lv." + std::to_string(6 + i));
        EXPECT_EQ(tiles[i]->outlineGreen->sceneObject().activeSelf(), i == 0) << i;
        EXPECT_TRUE(tiles[i]->lockedBg->sceneObject().activeSelf());
        EXPECT_EQ(label->color == lawn, i == 0) << i;
    }
}

TEST_F(HomeTest, AMapWithACompletedLevelIsReadyAtOnceWithoutTheCompletedTiles) {
    MakeMaps(1, 5);
    CompleteLevels(3);
    StartScene();
    PressHome();
    const auto tiles = Tiles();
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->sceneObject().activeSelf(), i >= 3) << i;
        EXPECT_FLOAT_EQ(tiles[i]->GetScale(), 1);
    }
    EXPECT_TRUE(Shown(TheHome().buttonPlay));
    EXPECT_TRUE(tiles[3]->isCurrent());
    EXPECT_TRUE(tiles[3]->outlineGreen->sceneObject().activeSelf());
    EXPECT_EQ(TheHome().levelText->GetValue(), "Level 4");

    // Play starts the current level and leaves home.
    TapControl(TheHome().buttonPlay->sceneObject());
    EXPECT_FALSE(TheHome().sceneObject().activeSelf());
    ASSERT_TRUE(h.StepUntilLoaded([&] { return View() && !Driver()->isLoading; }));
    h.Step(2);
    EXPECT_TRUE(Hud().sceneObject().activeSelf());
    EXPECT_EQ(Driver()->levelData->name, "4");
}

TEST_F(HomeTest, ALevelWonAfterHomeWasSeenFadesItsCoverWhenHomeIsNextShown) {
    MakeMaps(2, 2);
    StartScene();
    PressHome();  // level 1: home lays out and goes away at once
    h.Step();
    ASSERT_TRUE(Hud().sceneObject().activeSelf());
    for (auto* item : Items())
        if (!item->IsFound()) FindItem(*item);
    ASSERT_TRUE(
        h.StepUntil([&] { return WinScreen().buttonNext->sceneObject().activeSelf(); }, 600));
    TapControl(WinScreen().buttonNext->sceneObject());
    ASSERT_TRUE(h.StepUntilLoaded(
        [&] { return View() && !Driver()->isLoading && Driver()->levelData->name == "2"; }));
    h.Step(2);
    PressHome();
    MapItemUi* first = Tiles()[0];
    EXPECT_TRUE(first->sceneObject().activeSelf()) << "the cover fades before the player's eyes";
    EXPECT_FALSE(first->levelText->sceneObject().activeSelf());
    EXPECT_FALSE(Shown(TheHome().buttonPlay));
    h.StepSeconds(1.05);
    EXPECT_NEAR(first->lockedBg->GetColor().a, 0, 1e-3);
    EXPECT_TRUE(Tiles()[1]->outlineGreen->sceneObject().activeSelf());
    Node* bone = TheHome().currentMap->animBones[0].get();
    h.StepSeconds(0.3);  // 1.35 s: the reveal piece pops, play shows at 1.5 s
    EXPECT_GT(bone->GetScale(), 0.3f);
    EXPECT_FALSE(Shown(TheHome().buttonPlay));
    h.StepSeconds(0.2);
    EXPECT_TRUE(Shown(TheHome().buttonPlay));
    EXPECT_FALSE(bone->sceneObject().activeSelf());
}

// Completing the last open level of a map: the next map on an earlier map, play and
// allMapCompletetd on the last one.
TEST_F(HomeTest, TheLastOpenLevelOfAMapLeadsToTheNextMapOrOnTheLastMapToPlay) {
    MakeMaps(2, 3);
    CompleteLevels(1);
    StartScene();
    PressHome();
    ASSERT_EQ(TheHome().currentMapIndex, 0);
    h.StepSeconds(2.1);
    CompleteLevels(3);
    TheHome().UpdateCurrentMap(list->levelDatas[2]);
    EXPECT_FALSE(Shown(TheHome().buttonPlay));
    h.StepSeconds(1.45);
    EXPECT_FALSE(Shown(TheHome().buttonNextMap));
    h.StepSeconds(0.1);
    EXPECT_TRUE(Shown(TheHome().buttonNextMap));
    EXPECT_FALSE(Shown(TheHome().buttonPlay));
    EXPECT_FALSE(TheHome().allMapCompletetd());

    TapControl(TheHome().buttonNextMap->sceneObject());
    EXPECT_FALSE(Shown(TheHome().buttonNextMap));
    EXPECT_EQ(TheHome().currentMapIndex, 1);
    EXPECT_EQ(TheHome().mapText->GetValue(), "Map 2");
    EXPECT_FALSE(TheHome().maps[0]->sceneObject().activeSelf());
    h.StepSeconds(1.1);
    EXPECT_TRUE(Shown(TheHome().buttonPlay));
    h.StepSeconds(1);  // the map's own 2-s wait for play is over too

    CompleteLevels(6);
    TheHome().UpdateCurrentMap(list->levelDatas[5]);
    h.StepSeconds(1.45);
    EXPECT_FALSE(Shown(TheHome().buttonPlay));
    EXPECT_FALSE(TheHome().allMapCompletetd());
    h.StepSeconds(0.1);
    EXPECT_TRUE(Shown(TheHome().buttonPlay));
    EXPECT_FALSE(Shown(TheHome().buttonNextMap));
    EXPECT_TRUE(TheHome().allMapCompletetd());
}

TEST_F(HomeTest, TheBottomMenuFlipsAtThePressAndRestsByTheNumberOfPresses) {
    MakeMaps(1, 3);
    CompleteLevels(1);
    StartScene();
    PressHome();
    auto* menu = TheHome().sceneObject().GetComponentInChildren<MenuBottom>();
    auto* toggle = TheHome().sceneObject().GetComponentInChildren<BtnToggleMenuBottom>();
    ASSERT_TRUE(menu && toggle);
    h.Step();
    auto y = [&] {
        return menu->sceneObject().GetComponent<RectTransform>()->anchoredPosition().y;
    };
    EXPECT_TRUE(menu->IsOpen());
    for (int press = 1; press <= 4; ++press) {
        TapControl(toggle->sceneObject());
        EXPECT_EQ(menu->IsOpen(), press % 2 == 0) << "flipped at press " << press;
        EXPECT_EQ(toggle->iconUp->activeSelf(), press % 2 == 1);
        EXPECT_EQ(toggle->iconDown->activeSelf(), press % 2 == 0);
        if (press == 3) {
            // Pressed again halfway down, it turns back from where it is.
            h.StepSeconds(0.1);
            TapControl(toggle->sceneObject());
            EXPECT_TRUE(menu->IsOpen());
            h.StepSeconds(0.3);
            EXPECT_FLOAT_EQ(y(), 0);
            TapControl(toggle->sceneObject());
        }
        h.StepSeconds(0.3);
        EXPECT_FLOAT_EQ(y(), press % 2 == 1 ? -300.f : 0.f) << "after press " << press;
    }
}

// Reduced motion switched on while the home screen shows stops the drift at once and puts the
// backdrop back at the left; switched off, it drifts again.
TEST_F(HomeTest, WithReducedMotionTheBackdropStandsStill) {
    ComfortManager* comfort = h.Make("ComfortManager")->AddComponent<ComfortManager>();
    MakeMaps(1, 3);
    CompleteLevels(1);
    StartScene();
    PressHome();
    auto* bg = TheHome().sceneObject().GetComponentInChildren<HomeBackground>();
    ASSERT_TRUE(bg && bg->bg);
    auto x = [&] { return bg->bg->anchoredPosition().x; };
    h.StepSeconds(5);
    ASSERT_LT(x(), HomeBackground::LeftPos - 20);
    comfort->SetReducedMotion(true);
    h.Step();
    EXPECT_NEAR(x(), HomeBackground::LeftPos, 1);
    h.StepSeconds(10);
    EXPECT_NEAR(x(), HomeBackground::LeftPos, 1);
    comfort->SetReducedMotion(false);
    h.StepSeconds(5);
    EXPECT_LT(x(), HomeBackground::LeftPos - 20) << "full motion drifts again";
}

TEST_F(HomeTest, TheBackdropDriftsBetweenItsEndsAndStartsAgainFromTheLeftWhenShown) {
    MakeMaps(1, 3);
    CompleteLevels(1);
    StartScene();
    PressHome();
    auto* bg = TheHome().sceneObject().GetComponentInChildren<HomeBackground>();
    ASSERT_TRUE(bg && bg->bg);
    auto x = [&] { return bg->bg->anchoredPosition().x; };
    EXPECT_NEAR(x(), HomeBackground::LeftPos, 1);
    h.StepSeconds(20);
    EXPECT_LT(x(), HomeBackground::LeftPos - 100);
    EXPECT_GT(x(), HomeBackground::RightPos + 100);
    h.StepSeconds(20);
    EXPECT_NEAR(x(), HomeBackground::RightPos, 5);
    h.StepSeconds(40);
    EXPECT_NEAR(x(), HomeBackground::LeftPos, 5);
    h.StepSeconds(40);
    EXPECT_NEAR(x(), HomeBackground::RightPos, 5) << "the pan goes on";
    // Back to the level and home again: from the left.
    TapControl(TheHome().buttonPlay->sceneObject());
    ASSERT_TRUE(h.StepUntilLoaded([&] { return View() && !Driver()->isLoading; }));
    h.Step(2);
    PressHome();
    EXPECT_NEAR(x(), HomeBackground::LeftPos, 5);
    // It covers the screen's height at every point of the drift.
    EXPECT_GE(bg->bg->sizeDelta.y, 1920);
}

TEST_F(HomeTest, EveryStepOfTheBackdropsDriftReachesTheScreen) {
    MakeMaps(1, 3);
    CompleteLevels(1);
    StartScene();
    PressHome();
    auto* bg = TheHome().sceneObject().GetComponentInChildren<HomeBackground>();
    ASSERT_TRUE(bg && bg->bg);
    // The drift moves in whole pixels of the screen, 54 units a second: here (half a unit to the
    // pixel) a step about one frame in two, each on the next frame's picture.
    const float pixel =
        1 / TheHome().sceneObject().GetComponentInParent<ui::Canvas>()->scaleFactor();
    std::vector<float> xs;
    const Redraws r = WatchRedraws(
        [&] {
            xs.push_back(bg->bg->anchoredPosition().x);
            return Placement(bg->bg->sceneObject());
        },
        60);
    EXPECT_GT(r.changed, 0.8f * 54 / pixel);  // 54 units in the 60 frames, a step a pixel
    EXPECT_EQ(r.missed, 0);
    for (float x : xs) EXPECT_NEAR(std::remainder(x, pixel), 0, 1e-3) << x;
}

TEST_F(HomeTest, AMapWithFewerTilesThanLevelsIsLoggedAndShowsWhatItHas) {
    MakeMaps(1, 4, 2);
    CompleteLevels(1);
    StartScene();
    PressHome();
    EXPECT_EQ(Tiles().size(), 2u);
    EXPECT_TRUE(Shown(TheHome().buttonPlay));
    bool logged = false;
    for (auto& e : h.log.Entries())
        logged |= e.message.find("4 levels but 2 tiles") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(HomeTest, LeftWhileItsTilesPopInHomeComesBackFinished) {
    MakeMaps(2, 5);
    CompleteLevels(5);
    StartScene();
    PressHome();
    h.StepSeconds(0.35);  // two tiles are in, three to come, no play yet
    ASSERT_FLOAT_EQ(Tiles()[4]->GetScale(), 0);
    TapControl(*TheHome().sceneObject().FindChild("MenuBottom/BtnLevels"));
    ASSERT_TRUE(registry->levelCollection->sceneObject().activeSelf());
    h.StepSeconds(3);
    TapControl(registry->levelCollection->buttonHome->sceneObject());
    for (MapItemUi* t : Tiles()) EXPECT_FLOAT_EQ(t->GetScale(), 1);
    EXPECT_TRUE(Shown(TheHome().buttonPlay));
}

TEST_F(HomeTest, TheCollectionsHomeButtonShowsHome) {
    MakeMaps(1, 5);
    CompleteLevels(2);
    StartScene();
    TapControl(Hud().buttonCollection->sceneObject());
    h.Step(2);
    ASSERT_TRUE(registry->levelCollection->buttonHome->sceneObject().activeInHierarchy());
    TapControl(registry->levelCollection->buttonHome->sceneObject());
    EXPECT_FALSE(registry->levelCollection->sceneObject().activeSelf());
    EXPECT_TRUE(TheHome().sceneObject().activeSelf());
    EXPECT_EQ(TheHome().levelText->GetValue(), "Level 3");
}

}  // namespace

namespace {

// The home screen drawn offscreen on a 9:16 phone with the game's own maps, written to
// screens/home_*.png in the build folder; each shot checks what it must show.
class HomeShots : public HomeTest {
public:
    void SetUp() override {
        HomeTest::SetUp();
        if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device";
    }
    render::Image Shoot(const std::string& name) {
        Shot(name);
        return h.engine.Service<RenderService>().LastFrame();
    }
    // The colour at a point of the map (canvas units from the screen's centre, as the map's
    // content gives them), on the 540 × 960 picture.
    static Color AtMap(const render::Image& f, Vec2 p) {
        const Vec2 canvas = p * 0.8f + Vec2(540, 960 + 20);  // the map's scale and lift
        const uint8_t* px = f.Pixel(int(canvas.x * 0.5f), f.height - 1 - int(canvas.y * 0.5f));
        return Color(px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, 1);
    }
    static bool Near(Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.06f && std::fabs(a.g - b.g) < 0.06f &&
               std::fabs(a.b - b.b) < 0.06f;
    }
};

const Color kLawn{124 / 255.f, 252 / 255.f, 0, 1};
const Color kLocked = Color::FromHex(0xB8BCC6);

TEST_F(HomeShots, AFreshMap) {
    RealMaps(2);
    StartScene();
    // Level 1: home lays the fresh map out and goes away; the next press shows it as it is.
    PressHome();
    h.Step();
    PressHome();
    h.StepSeconds(2.2);
    render::Image f = Shoot("home_fresh_map");
    EXPECT_TRUE(Near(AtMap(f, {-250 - 132, -520}), kLawn)) << "the current tile's outline";
    EXPECT_TRUE(Near(AtMap(f, {240 + 60, -280 + 60}), kLocked)) << "a locked tile";
}

// Larger text on the home screen (screens/text_home_*.png): no label overflows at either size, and
// most are larger with it on.
TEST_F(HomeShots, NoLabelOfTheHomeScreenOverflowsAtEitherSize) {
    RealMaps(2);
    CompleteLevels(3);
    h.Make("ComfortManager")->AddComponent<ComfortManager>();
    StartScene();
    PressHome();
    h.StepSeconds(2.2);
    for (bool larger : {false, true}) {
        ComfortManager::instance->SetLargerText(larger);
        h.Step(3);
        Shoot(std::string("text_home_") + (larger ? "larger" : "normal"));
        const LabelCount c = CountLabels(h.engine);
        EXPECT_GT(c.drawn, 3);
        EXPECT_TRUE(c.overflowing.empty()) << "overflowing" << c.List();
        if (larger)
            EXPECT_GE(c.enlarged * 2, c.drawn) << c.enlarged << " of " << c.drawn;
        else
            EXPECT_EQ(c.enlarged, 0);
    }
}

TEST_F(HomeShots, AMapWithThreeLevelsUncovered) {
    RealMaps(2);
    CompleteLevels(3);
    StartScene();
    PressHome();
    h.StepSeconds(2.2);
    render::Image f = Shoot("home_three_uncovered");
    EXPECT_FALSE(Near(AtMap(f, {240 + 60, -280 + 60}), kLocked)) << "level 2's cover is gone";
    EXPECT_TRUE(Near(AtMap(f, {250 + 132, 240}), kLawn)) << "level 4's outline";
}

TEST_F(HomeShots, TheBottomMenusLevelsOpenTheCollectionWhichLeadsBackHome) {
    RealMaps(1);
    CompleteLevels(2);
    StartScene();
    PressHome();
    h.StepSeconds(2.2);
    auto* levels = TheHome().sceneObject().FindChild("MenuBottom/BtnLevels");
    ASSERT_TRUE(levels);
    TapControl(*levels);
    h.Step(2);
    LevelCollection& collection = *registry->levelCollection;
    ASSERT_TRUE(collection.sceneObject().activeSelf());
    EXPECT_FALSE(TheHome().sceneObject().activeSelf());
    EXPECT_FALSE(collection.buttonBack->sceneObject().activeSelf());
    ASSERT_TRUE(collection.buttonHome->sceneObject().activeInHierarchy());
    Shot("level_collection_from_home");
    TapControl(collection.buttonHome->sceneObject());
    EXPECT_TRUE(TheHome().sceneObject().activeSelf());
    EXPECT_TRUE(Shown(TheHome().buttonPlay)) << "home as it was left";
}

// On a 3:4 tablet and a 9:20 phone the drifting backdrop covers the screen's sides at both ends
// of its drift (the screen's own ink colour would show through a gap).
TEST_F(HomeShots, TheBackdropCoversATabletAndATallPhoneThroughoutItsDrift) {
    RealMaps(1);
    CompleteLevels(2);
    for (Vec2 size : {Vec2(720, 960), Vec2(432, 960)}) {
        SCOPED_TRACE(size.x);
        ASSERT_TRUE(h.engine.Service<RenderService>().UseOffscreen(int(size.x), int(size.y), 4));
        input.SetScreenSize(size);
        if (!registry) StartScene();
        Hud().Activate();
        TheHome().Deactivate();
        h.Step();
        PressHome();
        for (double wait : {0.0, 40.0}) {  // at its left end, then at its right end
            if (wait > 0) {  // drawn only at the end: the drift itself needs no pictures
                h.engine.Service<RenderService>().UseNull(int(size.x), int(size.y));
                h.StepSeconds(wait);
                ASSERT_TRUE(
                    h.engine.Service<RenderService>().UseOffscreen(int(size.x), int(size.y), 4));
            }
            render::Image f = Shoot(size.x > 500 ? "home_tablet" : "home_tall_phone");
            for (int x : {1, f.width - 2})
                for (int y : {f.height / 4, f.height / 2}) {
                    const uint8_t* px = f.Pixel(x, y);
                    EXPECT_FALSE(Near(Color(px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, 1),
                                      kit::palette::kInk))
                        << "a gap at x " << x << " after " << wait << " s";
                }
        }
    }
}

TEST_F(HomeShots, AFinishedMapOffersTheNextMap) {
    RealMaps(2);
    CompleteLevels(4);
    StartScene();
    PressHome();
    h.StepSeconds(2.2);
    // The last level of the map is won: its cover fades, then the next-map button.
    CompleteLevels(5);
    TheHome().UpdateCurrentMap(list->levelDatas[4]);
    h.StepSeconds(1.6);
    ASSERT_TRUE(TheHome().buttonNextMap->sceneObject().activeSelf());
    render::Image f = Shoot("home_map_finished");
    EXPECT_FALSE(Near(AtMap(f, {-120 + 60, 500 + 60}), kLocked)) << "level 5's cover is gone";
    // The button's right end, clear of its icon and caption (320 above the bottom edge).
    const uint8_t* px = f.Pixel(int((540 + 280) * 0.5f), f.height - 1 - int(320 * 0.5f));
    EXPECT_TRUE(Near(Color(px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, 1), kit::palette::kLeaf))
        << "the next-map button";
}

}  // namespace
