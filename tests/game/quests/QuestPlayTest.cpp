// Quest items, the HUD's quest button and the quest board in the play scene built by the game's
// own builders: which spots a level shows, what a find of one counts, the ready mark, the rows
// and their buttons, the reward boxes with their banner, and pictures of all of it.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/BuildPaths.h"
#include "engine/render/Render.h"
#include "game/content/LevelFormat.h"
#include "game/framework/LocalStorage.h"
#include "game/quests/DailyQuestBtn.h"
#include "game/quests/DailyQuestConfig.h"
#include "game/quests/DailyQuestItemList.h"
#include "game/quests/DailyQuestUI.h"
#include "game/quests/InitDailyQuest.h"
#include "game/screens/DailyQuestLayout.h"
#include "game/screens/SceneKit.h"
#include "game/services/ComfortManager.h"
#include "tests/game/quests/QuestTables.h"
#include "tests/game/screens/HudFixture.h"

namespace hc::testing {
namespace {

using game::DailyQuestType;
using game::LocalStorage;
using game::LocalStorageKey;
using QT = QuestTables;

// The small level with quest spots: five flags, five coins, two stars, two balloons.
content::LevelContent LevelWithSpots() {
    content::LevelContent l = SmallLevel();
    auto spot = [&](const char* type, const char* art, Vec2 at) {
        l.dailyQuestItemList.push_back({type, "", Art(art, at, 1.6f, 5)});
    };
    const Vec2 flags[] = {{-380, -380}, {-300, -380}, {-220, -380}, {-140, -380}, {-60, -380}};
    const Vec2 coins[] = {{60, -380}, {140, -380}, {220, -380}, {300, -380}, {380, -380}};
    for (Vec2 p : flags) spot("FindFlag", "emoji/1f6a9.svg", p);
    for (Vec2 p : coins) spot("FindCoin", "emoji/1fa99.svg", p);
    spot("FindStar", "emoji/2b50.svg", {-330, 30});
    spot("FindStar", "emoji/2b50.svg", {330, 60});
    spot("FindBalloon", "emoji/1f388.svg", {-20, 380});
    spot("FindBalloon", "emoji/1f388.svg", {380, 380});
    return l;
}

class QuestPlayTest : public HudTest {
protected:
    std::unique_ptr<QuestTables> tables;
    // Today's quests, as the items of one day.
    void Today(const std::string& items) {
        tables.reset();
        tables = std::make_unique<QuestTables>("[" + QT::Day(items) + "]", "play");
    }
    // Levels "1" and "2" done, and level "3" with quest spots current.
    void StartLevelThree() {
        AddLevel("1", SmallLevel());
        AddLevel("2", SmallLevel());
        AddLevel("3", LevelWithSpots());
        list->levelDatas[0]->Completed();
        list->levelDatas[1]->Completed();
        StartGame();
    }
    game::InitDailyQuest& Quests() { return *game::InitDailyQuest::Instance(); }
    game::DailyQuestUI& Board() { return *h.engine.FindObjectOfType<game::DailyQuestUI>(true); }
    game::DailyQuestBtn& QuestButton() {
        return *h.engine.FindObjectOfType<game::DailyQuestBtn>(true);
    }
    bool MarkShown() { return QuestButton().notifyIcon->activeSelf(); }
    std::vector<game::DailyQuestItemCollection*> Spots(DailyQuestType type, bool shown) {
        std::vector<game::DailyQuestItemCollection*> out;
        for (auto& s : View()->dailyQuestItemList->list)
            if (s && s->Type() == type && s->sceneObject().activeSelf() == shown)
                out.push_back(s.get());
        return out;
    }
    void TapSpot(game::DailyQuestItemCollection& spot) {
        TapAlone(ScreenOf(spot.transform().position()));
    }
    void OpenBoard() {
        TapControl(QuestButton().sceneObject());
        h.Step();
    }
    static int Points() { return LocalStorage::GetInt(LocalStorageKey::SaveGameQuestPoint); }
    static int Boxes() { return LocalStorage::GetInt(LocalStorageKey::SaveGameQuestReward); }
    int Hints() { return h.store->GetInt("hint_qty", 1); }
};

TEST_F(QuestPlayTest, ALevelShowsAsManySpotsAsTheQuestStillNeedsAndNeverMoreThanThreeOfABigNeed) {
    Today(QT::Quest("FindFlag", 3) + "," + QT::Quest("FindCoin", 10) + "," +
          QT::Quest("FindStar", 3));
    StartLevelThree();
    // The level's own start: nothing done yet, so 3 flags and both stars (all there are).
    EXPECT_EQ(Spots(DailyQuestType::FindFlag, true).size(), 3u);
    EXPECT_EQ(Spots(DailyQuestType::FindStar, true).size(), 2u);
    EXPECT_TRUE(Spots(DailyQuestType::FindBalloon, true).empty());  // not a quest today
    EXPECT_LE(Spots(DailyQuestType::FindCoin, true).size(), 3u);

    auto& spots = *View()->dailyQuestItemList;
    auto shownAfter = [&](DailyQuestType type, int target, int progress) {
        for (auto& s : spots.list) s->sceneObject().SetActive(false);
        Quests().SaveData(type, progress);
        spots.SpawnItem(type, target);
        return Spots(type, true).size();
    };
    const struct {
        DailyQuestType type;
        int target, progress;
        size_t shown;
    } cases[] = {
        {DailyQuestType::FindFlag, 3, 1, 2},   {DailyQuestType::FindCoin, 10, 7, 3},
        {DailyQuestType::FindCoin, 10, 9, 1},  {DailyQuestType::FindCoin, 10, 10, 0},
        {DailyQuestType::FindCoin, 10, 12, 0}, {DailyQuestType::FindCoin, 10, -1, 0},
        {DailyQuestType::FindStar, 3, 0, 2},   {DailyQuestType::FindFlag, 6, 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownAfter(c.type, c.target, c.progress), c.shown)
            << game::DailyQuestTypeName(c.type) << " " << c.progress << "/" << c.target;

    // A need of four or more: 0, 1, 2 or 3 spots, each about a quarter of the time.
    std::map<size_t, int> seen;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) ++seen[shownAfter(DailyQuestType::FindCoin, 10, 0)];
    EXPECT_EQ(seen.size(), 4u);
    for (size_t n = 0; n <= 3; ++n) EXPECT_NEAR(double(seen[n]) / kDraws, 0.25, 0.03) << n;
}

// The spots are out in the frame the level arrives in, so its first picture holds them, and the
// level's start picks no more (two of the five flags, both stars).
TEST_F(QuestPlayTest, QuestItemsAreOutTheMomentTheLevelArrivesAndArePickedOnce) {
    Today(QT::Quest("FindStar", 3) + "," + QT::Quest("FindFlag", 2));
    AddLevel("1", SmallLevel());
    AddLevel("2", SmallLevel());
    AddLevel("3", LevelWithSpots());
    list->levelDatas[0]->Completed();
    list->levelDatas[1]->Completed();
    BuildScene();
    ASSERT_TRUE(WaitForLoad());
    for (int frames : {0, 3}) {
        SCOPED_TRACE(frames);
        h.Step(frames);
        EXPECT_EQ(Spots(DailyQuestType::FindStar, true).size(), 2u);
        EXPECT_EQ(Spots(DailyQuestType::FindFlag, true).size(), 2u);
    }
}

TEST_F(QuestPlayTest, TheFirstPaintingsShowNoQuestItemsAndTheFirstLevelsCountNothing) {
    Today(QT::Quest("FindStar", 2) + "," + QT::Quest("CollectItem", 1) + "," +
          QT::Quest("WinLevel", 1));
    AddLevel("1", SmallLevel());
    list->levelDatas[0]->Completed();
    AddLevel("2", LevelWithSpots());
    StartGame();
    EXPECT_TRUE(Spots(DailyQuestType::FindStar, true).empty());
    EXPECT_FALSE(QuestButton().sceneObject().activeInHierarchy());
    for (auto* item : Items()) FindItem(*item);
    ASSERT_TRUE(View()->IsComplete);
    EXPECT_EQ(LocalStorage::GetString(LocalStorageKey::SaveGameQuestData), "");
}

TEST_F(QuestPlayTest, FindsWinsAndATimeUnderTheTargetCountAndTheMarkFollows) {
    Today(QT::Quest("CollectItem", 2) + "," + QT::Quest("WinLevel", 1) + "," +
          QT::Quest("WinLevelTime", 120));
    StartLevelThree();
    EXPECT_TRUE(QuestButton().sceneObject().activeInHierarchy());
    EXPECT_FALSE(MarkShown());
    auto items = Items();
    FindItem(*items[0]);
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::CollectItem), 1);
    EXPECT_FALSE(MarkShown());
    FindItem(*items[1]);
    EXPECT_TRUE(MarkShown());
    FindItem(*items[2]);
    ASSERT_TRUE(View()->IsComplete);
    EXPECT_LT(View()->timeForQuest, 120.f);
    EXPECT_EQ(LocalStorage::GetString(LocalStorageKey::SaveGameQuestData),
              R"({"CollectItem":3,"WinLevel":1,"WinLevelTime":120})");
    // Claiming every ready quest takes the mark away; new progress past a target brings it back.
    for (DailyQuestType t : {DailyQuestType::CollectItem, DailyQuestType::WinLevel})
        Quests().ClaimQuest(t, 10);
    EXPECT_TRUE(MarkShown());
    Quests().ClaimQuest(DailyQuestType::WinLevelTime, 10);
    EXPECT_FALSE(MarkShown());
}

// A level won with the quest timer at these seconds, and whether that completes a 120 s quest:
// the timer is cut to whole seconds, so 119.9 s is within the limit and 120 s is not.
class LevelTimeQuestTest : public QuestPlayTest,
                           public ::testing::WithParamInterface<std::pair<float, bool>> {};

TEST_P(LevelTimeQuestTest, TheLastFindComparesTheWholeSecondsWithTheTarget) {
    const auto [seconds, done] = GetParam();
    Today(QT::Quest("WinLevelTime", 120));
    StartLevelThree();
    auto items = Items();
    ASSERT_FALSE(items.empty());
    for (size_t i = 0; i + 1 < items.size(); ++i) FindItem(*items[i]);
    game::CollectableItem& last = *items.back();
    for (int i = 0; i < 10; ++i) {
        const Vec2 at = ScreenOf(last.transform().position());
        if (at.x > 80 && at.x < 460 && at.y > 250 && at.y < 880) break;
        Drag(at, {270, 560});
    }
    // The frames of the tap itself add a few hundredths of a second.
    View()->timeForQuest = seconds;
    Tap(ScreenOf(last.transform().position()));
    h.Step();
    ASSERT_TRUE(View()->IsComplete);
    EXPECT_LT(View()->timeForQuest, seconds + 0.09f);
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::WinLevelTime), done ? 120 : 0);
    EXPECT_EQ(MarkShown(), done);
}

INSTANTIATE_TEST_SUITE_P(Seconds, LevelTimeQuestTest,
                         ::testing::Values(std::pair{119.9f, true}, std::pair{120.f, false},
                                           std::pair{12.f, true}));

TEST_F(QuestPlayTest, AQuestItemTappedFliesToTheButtonAndCountsButNotWhileTapsAreBlocked) {
    Today(QT::Quest("FindStar", 2) + "," + QT::Quest("FindCoin", 2));
    StartLevelThree();
    auto stars = Spots(DailyQuestType::FindStar, true);
    ASSERT_EQ(stars.size(), 2u);
    // A miss blocks taps for a second: the star stays and nothing counts.
    TapAlone({270, 330});
    ASSERT_FALSE(Driver()->canTap);
    Tap(ScreenOf(stars[0]->transform().position()));
    EXPECT_TRUE(stars[0]->sceneObject().activeSelf());
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::FindStar), 0);
    h.StepSeconds(1.1);
    const int starsBefore = ActiveStars();
    TapSpot(*stars[0]);
    EXPECT_FALSE(stars[0]->sceneObject().activeSelf());
    EXPECT_EQ(ActiveStars(), starsBefore + 1);
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::FindStar), 1);
    EXPECT_FALSE(MarkShown());
    TapSpot(*stars[1]);
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::FindStar), 2);
    EXPECT_TRUE(MarkShown());
    // A quest not yet done cannot be claimed; a claimed one counts no further finds, which still
    // go away.
    auto coins = Spots(DailyQuestType::FindCoin, true);
    ASSERT_EQ(coins.size(), 2u);
    TapSpot(*coins[0]);
    Quests().ClaimQuest(DailyQuestType::FindCoin, 10);
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::FindCoin), 1);
    EXPECT_EQ(Points(), 0);
    Quests().ClaimQuest(DailyQuestType::FindStar, 10);
    EXPECT_EQ(Points(), 10);
    Quests().SaveData(DailyQuestType::FindCoin, -1);
    TapSpot(*coins[1]);
    EXPECT_FALSE(coins[1]->sceneObject().activeSelf());
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::FindCoin), -1);
}

// The board's day: four quests, ready, with points 3, 5, 16 and 4.
class QuestBoardTest : public QuestPlayTest {
protected:
    void SetUp() override {
        QuestPlayTest::SetUp();
        Today(QT::Quest("CollectItem", 1, 3) + "," + QT::Quest("WinLevel", 1, 5) + "," +
              QT::Quest("FindFlag", 12, 16) + "," + QT::Quest("WinLevelTime", 120, 4));
    }
    std::vector<game::DailyQuestUIItem*> Rows() {
        std::vector<game::DailyQuestUIItem*> out;
        for (auto& r : Board().Rows()) out.push_back(r.get());
        return out;
    }
    void Claim(size_t row) {
        TapControl(*Rows().at(row)->btnClaim);
        h.Step();
    }
};

TEST_F(QuestBoardTest, RowsStand219ApartWithTheirTextsIconsAndTheButtonOfTheirState) {
    StartLevelThree();
    Quests().SaveData(DailyQuestType::CollectItem, 1);  // done
    Quests().SaveData(DailyQuestType::WinLevel, -1);    // claimed
    Quests().SaveData(DailyQuestType::FindFlag, 3);     // under way
    OpenBoard();
    ASSERT_TRUE(Board().popup->activeInHierarchy());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    const auto* config = game::DailyQuestConfig::Instance();
    const struct {
        const char* points;
        const char* desc;
        bool go, claim, done;
        float fill;
    } want[] = {{"+3", "Find 1 hidden objects", false, true, false, 1.f},
                {"+5", "Complete 1 levels", false, false, true, 0.f},
                {"+16", "Find 12 flags hidden in levels", true, false, false, 0.25f},
                {"+4", "Complete a level in under 120 seconds", true, false, false, 0.f}};
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* r = rows[i];
        EXPECT_EQ(r->pointTxt->text, want[i].points) << i;
        EXPECT_EQ(r->descTxt->text, want[i].desc) << i;
        EXPECT_EQ(r->btnGoto->activeSelf(), want[i].go) << i;
        EXPECT_EQ(r->btnClaim->activeSelf(), want[i].claim) << i;
        EXPECT_EQ(r->btnComplete->activeSelf(), want[i].done) << i;
        EXPECT_FLOAT_EQ(r->fill->fillAmount, want[i].fill) << i;
        const auto* rt = r->sceneObject().GetComponent<RectTransform>();
        EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -219.f * float(i)) << i;
        const auto& type = config->GetConfigDailyQuestType(r->type);
        EXPECT_EQ(r->imageIcon->sprite, type.icon) << i;
        const float x = type.iconPosX - (r->target < 10 ? 30.f : 0.f);
        EXPECT_FLOAT_EQ(
            r->imageIcon->sceneObject().GetComponent<RectTransform>()->anchoredPosition().x, x)
            << i;
    }
    // Closing destroys the rows; the next opening makes a fresh set, and go closes the board.
    TapControl(*Board().popup->FindChild("Card/Close"));
    h.Step();
    EXPECT_FALSE(Board().popup->activeSelf());
    EXPECT_EQ(Board().itemsPos->ChildCount(), 0u);
    OpenBoard();
    h.Step();
    EXPECT_EQ(Board().itemsPos->ChildCount(), 4u);
    TapControl(*Rows()[2]->btnGoto);
    h.Step();
    EXPECT_FALSE(Board().popup->activeSelf());
    EXPECT_TRUE(Hud().sceneObject().activeInHierarchy());
}

TEST_F(QuestBoardTest, ClaimsOpenTheBoxesTheirPointsReachWithTheirHintsOnce) {
    StartLevelThree();
    for (auto [t, v] : {std::pair{DailyQuestType::CollectItem, 1},
                        {DailyQuestType::WinLevel, 1},
                        {DailyQuestType::FindFlag, 12},
                        {DailyQuestType::WinLevelTime, 120}})
        Quests().SaveData(t, v);
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestPoint, 3);
    const int hints = Hints();
    OpenBoard();
    EXPECT_TRUE(MarkShown());

    Claim(0);  // 3 + 3 = 6: the first box
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::CollectItem), -1);
    EXPECT_TRUE(Rows()[0]->btnComplete->activeSelf());
    EXPECT_FALSE(Rows()[0]->btnClaim->activeSelf());
    EXPECT_EQ(Points(), 6);
    EXPECT_EQ(Boxes(), 1);
    EXPECT_EQ(Hints(), hints + 2);
    EXPECT_EQ(Board().boxWpText->text, "+2 hints");
    EXPECT_TRUE(Board().boxWp->activeSelf());
    EXPECT_FLOAT_EQ(Board().fill->fillAmount, 6.f / 30.f);
    EXPECT_EQ(Hud().hintNumber->sceneObject().GetComponentInChildren<ui::Label>(true)->text,
              std::to_string(hints + 2));
    EXPECT_TRUE(Board().iconReward1->activeSelf());  // it opens half a second later
    const auto textShown = [&] { return Board().boxWpText->sceneObject().activeInHierarchy(); };
    EXPECT_FALSE(textShown());
    ASSERT_TRUE(Driver()->gameCamera && Driver()->gameCamera->confetti1);
    auto& confetti = *Driver()->gameCamera->confetti1;
    EXPECT_FALSE(confetti.IsPlaying());
    h.StepSeconds(0.6);
    EXPECT_TRUE(confetti.IsPlaying()) << "the box opens with confetti";
    EXPECT_FALSE(Board().iconReward1->activeSelf());
    EXPECT_TRUE(Board().iconReward1Open->activeSelf());
    EXPECT_FALSE(textShown());
    h.StepSeconds(1.8);  // 2.4 s
    EXPECT_TRUE(textShown());
    h.StepSeconds(1.2);  // 3.6 s
    EXPECT_FALSE(textShown());
    EXPECT_FALSE(Board().boxWp->activeSelf());

    Claim(1);  // 11: below the second box
    EXPECT_EQ(Points(), 11);
    EXPECT_EQ(Boxes(), 1);
    EXPECT_EQ(Hints(), hints + 2);
    EXPECT_FALSE(Board().boxWp->activeSelf());

    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestPoint, 14);
    Claim(2);  // 14 + 16 = 30: boxes 2 and 3 together
    EXPECT_EQ(Points(), 30);
    EXPECT_EQ(Boxes(), 3);
    EXPECT_EQ(Hints(), hints + 2 + 15);
    EXPECT_EQ(Board().boxWpText->text, "+15 hints");
    h.StepSeconds(4);
    EXPECT_TRUE(Board().iconReward2Open->activeSelf());
    EXPECT_TRUE(Board().iconReward3Open->activeSelf());

    Claim(3);  // 34: every box is open already
    EXPECT_EQ(Points(), 34);
    EXPECT_EQ(Boxes(), 3);
    EXPECT_EQ(Hints(), hints + 17);
    EXPECT_FALSE(Board().boxWp->activeSelf());
    EXPECT_FALSE(MarkShown());
}

TEST_F(QuestBoardTest, WithoutAHudOrAButtonTheBoardStillStoresItsRewardsAndNothingIsMadeUp) {
    // The board alone on a canvas: no HUD bound, no quest button, no pointer layer.
    game::DailyQuestUI* board = game::BuildDailyQuestBoard(game::kit::OverlayCanvas("Canvas", 100));
    Quests().InitData();
    Quests().SaveData(DailyQuestType::CollectItem, 1);
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestPoint, 2);
    const int hints = Hints();
    board->OpenPopup();
    h.Step();
    ASSERT_EQ(board->Rows().size(), 4u);
    board->Rows()[0]->ClaimQuest();
    EXPECT_EQ(Boxes(), 1);
    EXPECT_EQ(Hints(), hints + 2);
    h.StepSeconds(4);
    board->ClosePopup();
    EXPECT_EQ(h.engine.FindObjectOfType<game::DailyQuestBtn>(true), nullptr);
}

TEST_F(QuestBoardTest, ProgressWithoutABoardOrButtonInTheSceneIsStoredAndCreatesNeither) {
    Quests().InitData();
    Quests().HandleTask(DailyQuestType::CollectItem, 1);
    Quests().ClaimQuest(DailyQuestType::CollectItem, 3);
    EXPECT_EQ(LocalStorage::GetString(LocalStorageKey::SaveGameQuestData), R"({"CollectItem":-1})");
    EXPECT_EQ(Points(), 3);
    EXPECT_EQ(h.engine.FindObjectOfType<game::DailyQuestBtn>(true), nullptr);
    EXPECT_EQ(h.engine.FindObjectOfType<game::DailyQuestUI>(true), nullptr);
}

// The colour at a pixel given from the lower left of the frame.
Color PixelAt(const render::Image& f, Vec2 p) {
    const uint8_t* c = f.Pixel(int(p.x), f.height - 1 - int(p.y));
    return Color(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1);
}
float Distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The shipped third level, with today's quests of its own spot types.
class ShippedQuestLevelTest : public QuestBoardTest {
protected:
    void SetUp() override {
        QuestBoardTest::SetUp();
        tables.reset();  // the level list is read from the shipped resources
        loader.SetContentRoot(std::filesystem::path(hc::SourceDir()) / "content");
        game::LevelManager::SetLevelCollectionData(nullptr);
        if (game::LevelManager::GetLevelCollectionData()->levelDatas.size() < 3)
            GTEST_SKIP() << "no shipped levels";
        h.store->SetInt("Level1_IsCompleted", 1);
        h.store->SetInt("Level2_IsCompleted", 1);
        // A player on level 3 has found items before: the first-find guide is long gone.
        h.store->SetInt(game::StoredKeys::kIsTutorialComplete, 1);
        Today(QT::Quest("FindStar", 2, 10) + "," + QT::Quest("FindFlag", 2, 5) + "," +
              QT::Quest("CollectItem", 2, 5) + "," + QT::Quest("WinLevelTime", 120, 10));
    }
};

TEST_F(ShippedQuestLevelTest, ScreenshotsOfQuestItemsTheMarkTheBoardAndTheRewardBanner) {
    if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device here";
    auto& rs = h.engine.Service<RenderService>();
    game::ComfortManager* comfort = h.Make("ComfortManager")->AddComponent<game::ComfortManager>();
    StartGame();
    ASSERT_EQ(View()->levelData->name, "3");
    // Frames between the pictures are not drawn: the software renderer is slow.
    auto wait = [&](double seconds) {
        rs.renderingEnabled = false;
        h.StepSeconds(seconds);
        rs.renderingEnabled = true;
    };
    auto shoot = [&](const std::string& name) {
        const auto dir = std::filesystem::path(BinaryDir()) / "screens";
        std::filesystem::create_directories(dir);
        h.Step();
        render::Image frame = rs.LastFrame();
        EXPECT_TRUE(render::WritePng(frame, (dir / (name + ".png")).string()));
        return frame;
    };
    // The painting, zoomed in on its stars and flags.
    ASSERT_EQ(Spots(DailyQuestType::FindStar, true).size(), 2u);
    ASSERT_EQ(Spots(DailyQuestType::FindFlag, true).size(), 2u);
    rs.renderingEnabled = false;
    Pinch({330, 560}, 2.2f, 20);
    // The first star brought into the painting's free part, between the top bar and the cards.
    // The finger moves in the free part too: one put down on the HUD would not pan.
    for (int i = 0; i < 3; ++i) {
        const Vec2 star =
            ScreenOf(Spots(DailyQuestType::FindStar, true)[0]->transform().position());
        const Vec2 d = glm::clamp(Vec2(270, 500) - star, Vec2(-200, -300), Vec2(200, 300));
        if (glm::length(d) < 30) break;
        Drag(Vec2(270, 500) - d / 2.f, Vec2(270, 500) + d / 2.f);
    }
    wait(0.5);
    render::Image painting = shoot("quest_items_in_painting");
    int starsInSight = 0;
    for (auto* star : Spots(DailyQuestType::FindStar, true)) {
        const Vec2 at = ScreenOf(star->transform().position());
        if (at.x < 20 || at.y < 200 || at.x >= 520 || at.y >= 800) continue;
        ++starsInSight;
        EXPECT_LT(Distance(PixelAt(painting, at), Color::FromHex(0xFFAC33)), 0.2f)
            << at.x << "," << at.y;
    }
    EXPECT_GT(starsInSight, 0);

    // The HUD's button with its red mark.
    Quests().SaveData(DailyQuestType::CollectItem, 2);
    render::Image mark = shoot("quest_button_ready");
    EXPECT_LT(Distance(PixelAt(mark, PixelOf(*QuestButton().notifyIcon)), Color::FromHex(0xE5383B)),
              0.2f);

    // The board with a row in each state.
    Quests().SaveData(DailyQuestType::FindStar, -1);
    Quests().SaveData(DailyQuestType::FindFlag, 1);
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestPoint, 10);
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestReward, 1);
    OpenBoard();
    wait(0.5);
    render::Image board = shoot("quest_board");
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    const struct {
        SceneObject* button;
        Color color;
    } looks[] = {{rows[0]->btnComplete.get(), game::kit::palette::kLeaf},
                 {rows[1]->btnGoto.get(), game::kit::palette::kTeal},
                 {rows[2]->btnClaim.get(), game::kit::palette::kCoral}};
    for (const auto& l : looks)
        EXPECT_LT(Distance(PixelAt(board, PixelOf(*l.button) + Vec2(0, 22)), l.color), 0.2f)
            << l.button->name();

    // With the colour-blind marks switched on, at once: the claimed row also wears a check over
    // its icon and the points bar a bead at 10 of 30, both plain in grey scale; the row that can
    // be claimed and the one still to do look as they did.
    comfort->SetShapeMarks(true);
    const render::Image greyBoard = Grey(board), marked = Grey(shoot("quest_board_marks"));
    EXPECT_TRUE(render::WritePng(
        marked,
        (std::filesystem::path(BinaryDir()) / "screens/quest_board_marks_grey.png").string()));
    ASSERT_TRUE(rows[0]->claimedMark && rows[1]->claimedMark && rows[2]->claimedMark);
    EXPECT_TRUE(rows[0]->claimedMark->showing());
    EXPECT_FALSE(rows[1]->claimedMark->showing());
    EXPECT_FALSE(rows[2]->claimedMark->showing());
    EXPECT_GT(FrameDifference(greyBoard, marked, *rows[0]->claimedMark->mark), 0.15f);
    EXPECT_LT(FrameDifference(greyBoard, marked, rows[1]->sceneObject()), 0.01f);
    EXPECT_LT(FrameDifference(greyBoard, marked, rows[2]->sceneObject()), 0.01f);
    SceneObject* bead = Board().fill->sceneObject().parent()->FindChild("FillMark");
    ASSERT_TRUE(bead);
    EXPECT_GT(FrameDifference(greyBoard, marked, *bead), 0.2f);
    comfort->SetShapeMarks(false);

    // Claiming reaches 15 points: the banner, with its text once the box has opened.
    Claim(2);
    wait(2.5);
    render::Image banner = shoot("quest_reward_banner");
    EXPECT_TRUE(Board().boxWpText->sceneObject().activeInHierarchy());
    EXPECT_LT(
        Distance(PixelAt(banner, PixelOf(*Board().boxWp->FindChild("Card/Ribbon")) - Vec2(170, 0)),
                 game::kit::palette::kCoral),
        0.2f);
}

}  // namespace
}  // namespace hc::testing
