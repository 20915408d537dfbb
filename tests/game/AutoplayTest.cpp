// The autoplayer on the real scenes and the shipped levels: it plays levels in a row through the
// win screen's Next, story endings, the decoration scene's play button and the popups in the
// way, all by finger, and quits once its levels are done (or gives up when they take too long).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/BuildPaths.h"
#include "engine/store/SettingsStore.h"
#include "game/Autoplay.h"
#include "game/content/ContentPaths.h"
#include "game/decor/HomeDecorTable.h"
#include "game/framework/LocalStorage.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"
#include "game/scenes/Scenes.h"
#include "game/screens/UiManager.h"
#include "game/screens/Win.h"
#include "tests/game/app/GameFixture.h"

namespace hc::game::testing {
namespace {

class AutoplayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        content::UseContentDir(h.engine, std::filesystem::path(hc::SourceDir()) / "content");
        LevelManager::SetLevelCollectionData(nullptr);  // the shipped list
        if (Levels().size() < 8) GTEST_SKIP() << "fewer than eight shipped levels";
        RegisterScenes(h.engine);
    }
    static std::vector<LevelDataPtr>& Levels() {
        return LevelManager::GetLevelCollectionData()->levelDatas;
    }
    // As a player coming back after finishing the levels before `level`.
    void ResumeAt(int level) {
        for (int i = 0; i + 1 < level; ++i) Levels()[size_t(i)]->Completed();
    }
    // Starts the game as the application does, the autoplayer with it, and runs until it ends.
    bool Play(AutoplayOptions options) {
        h.engine.scenes().Load(kLoadingScene);
        StartAutoplay(h.engine, options);
        return h.StepUntil([] { return AutoplayFinished(); }, 60 * 60 * 60);
    }
    size_t SceneLoads(const std::string& name) const {
        size_t n = 0;
        for (const LogEntry& e : h.log.Entries())
            if (e.message == "Scene '" + name + "' loaded") ++n;
        return n;
    }
    bool IsCompleted(int level) const {
        return h.store->GetInt(Levels()[size_t(level - 1)]->levelAddress() + "_IsCompleted", 0) ==
               1;
    }
};

TEST_F(AutoplayTest, PlaysLevelsInARowThroughNextAndTheDecorationScenesPlayButton) {
    ASSERT_TRUE(Play({3, 900, true}));
    EXPECT_EQ(AutoplayExitCode(), 0);
    EXPECT_EQ(AutoplayLevelsCompleted(), 3);
    EXPECT_TRUE(h.engine.quitRequested());
    for (int level : {1, 2, 3}) EXPECT_TRUE(IsCompleted(level)) << "level " << level;
    EXPECT_FALSE(IsCompleted(4));
    // Next on the first level stays in play; after the second it leads to decoration, whose
    // play button brings the painting back.
    EXPECT_EQ(SceneLoads(kHomeDecorScene), 1u);
    EXPECT_EQ(SceneLoads(kGameScene), 2u);
    // Next was pressed twice (the third win screen is where it stops); in the decoration scene
    // the coins went on the first room's items until none of the offered cards was affordable.
    const auto table = HomeDecorTable::Load("Configs/HomeDecorTable");
    ASSERT_TRUE(table && !table->listRoom.empty());
    const HomeDecorRoom& room = table->listRoom[0];
    const std::string record = LocalStorage::GetString(LocalStorageKey::RoomDecorSaveData);
    const int coins = LocalStorage::GetInt(LocalStorageKey::RoomDecorCoin);
    int spent = 0, placed = 0, offered = 0, cheapestOffered = 1 << 30;
    for (size_t i = 0; i < room.items.size(); ++i) {
        const bool isPlaced =
            record.find("\"" + std::to_string(i) + "\":true") != std::string::npos;
        if (isPlaced) {
            spent += room.items[i].price;
            ++placed;
        } else if (offered++ < 3) {
            cheapestOffered = std::min(cheapestOffered, room.items[i].price);
        }
    }
    EXPECT_GT(placed, 0);
    EXPECT_EQ(coins + spent, 2 * Win::CoinReward);
    EXPECT_LT(coins, cheapestOffered) << record;
    // The third level's first-time tips came up and were touched away.
    for (const char* tip : {StoredKeys::kIsTipHintShown, StoredKeys::kIsTipQuestShown})
        EXPECT_EQ(h.store->GetInt(tip, 0), 1) << tip;
    EXPECT_TRUE(h.log.Contains("Autoplay: a tip is dismissed by a touch on its dimmed panel"));
    EXPECT_EQ(h.log.Count(LogLevel::Error), 0u);
}

TEST_F(AutoplayTest, DecoratesAWholeRoomAndGoesOnToTheNextBeforePlaying) {
    ResumeAt(3);
    const auto table = HomeDecorTable::Load("Configs/HomeDecorTable");
    ASSERT_TRUE(table && table->listRoom.size() >= 2);
    int first = 0;
    for (const auto& item : table->listRoom[0].items) first += item.price;
    h.store->SetInt("RoomDecorCoin", first + 1000);  // the second room's items all cost more
    ASSERT_TRUE(Play({1, 900, false}));
    EXPECT_EQ(AutoplayExitCode(), 0);
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::RoomDecorIndex), 1);
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::RoomDecorCoin), 1000);
    EXPECT_EQ(h.store->GetInt("hint_qty", -1), 3);
    std::string fresh = "{";
    for (size_t i = 0; i < table->listRoom[1].items.size(); ++i)
        fresh += (i ? ",\"" : "\"") + std::to_string(i) + "\":false";
    EXPECT_EQ(LocalStorage::GetString(LocalStorageKey::RoomDecorSaveData), fresh + "}");
    EXPECT_TRUE(IsCompleted(3));
    EXPECT_EQ(SceneLoads(kHomeDecorScene), 1u);
}

TEST_F(AutoplayTest, ClosesTheNoConnectionPopupByItsCloseButton) {
    h.engine.scenes().Load(kLoadingScene);
    ASSERT_TRUE(h.StepUntil(
        [] { return LevelCreator::instance && LevelCreator::instance->levelView; }, 60 * 60));
    UiManager* ui = UiManager::instance.get();
    ASSERT_TRUE(ui && ui->popupCheckInternet);
    // Offline for good: its retry would only show it again.
    ui->reachability = [] { return false; };
    ui->CheckInternet();
    ASSERT_TRUE(ui->popupCheckInternet->activeSelf());

    StartAutoplay(h.engine, {1, 900, false});
    ASSERT_TRUE(h.StepUntil([ui] { return !ui->popupCheckInternet->activeSelf(); }, 60 * 5));
    ASSERT_TRUE(h.StepUntil([] { return AutoplayFinished(); }, 60 * 60 * 10));
    EXPECT_EQ(AutoplayExitCode(), 0);
    EXPECT_TRUE(IsCompleted(1));
}

TEST_F(AutoplayTest, GivesUpWhenALevelTakesLongerThanItsTimeout) {
    ASSERT_TRUE(Play({2, 3, true}));
    EXPECT_EQ(AutoplayExitCode(), 1);
    EXPECT_EQ(AutoplayLevelsCompleted(), 0);
    EXPECT_TRUE(h.engine.quitRequested());
    EXPECT_TRUE(h.log.Contains("Autoplay gave up after 0 of 2 levels", LogLevel::Error));
}

TEST_F(AutoplayTest, AcceptsTheSpecialOfferAfterTheFifthLevelAndFindsTheReefByFinger) {
    ResumeAt(5);
    ASSERT_TRUE(Play({2, 900, false}));
    EXPECT_EQ(AutoplayExitCode(), 0);
    EXPECT_EQ(AutoplayLevelsCompleted(), 2) << "the reef is played between, not counted";
    EXPECT_TRUE(IsCompleted(5));
    EXPECT_TRUE(IsCompleted(6));
    EXPECT_EQ(h.store->GetInt("LevelSpecial_IsCompleted", 0), 1);
    EXPECT_EQ(h.log.Count(LogLevel::Error), 0u);
}

// A story level (start panel and ending) then the next, the other story level, and the
// deep-zoom level; every run begins in the decoration scene, as a returning player's does.
struct Resumed {
    const char* name;
    int from, levels, decorationVisits;
};

class ResumedAutoplay : public AutoplayTest, public ::testing::WithParamInterface<Resumed> {};

TEST_P(ResumedAutoplay, FinishesItsLevels) {
    const Resumed c = GetParam();
    ResumeAt(c.from);
    ASSERT_TRUE(Play({c.levels, 900, false}));
    EXPECT_EQ(AutoplayExitCode(), 0);
    for (int level = c.from; level < c.from + c.levels; ++level)
        EXPECT_TRUE(IsCompleted(level)) << "level " << level;
    EXPECT_FALSE(IsCompleted(c.from + c.levels));
    EXPECT_EQ(SceneLoads(kHomeDecorScene), size_t(c.decorationVisits));
    EXPECT_FALSE(h.engine.quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Levels, ResumedAutoplay,
                         ::testing::Values(Resumed{"StoryLevelThenTheNext", 6, 2, 2},
                                           Resumed{"SecondStoryLevel", 14, 1, 1},
                                           Resumed{"DeepZoom", 8, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hc::game::testing
