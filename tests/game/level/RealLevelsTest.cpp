// The shipped levels from content/: each loads through the level builder, and the autoplayer
// completes the first level only through simulated fingers.
#include <gtest/gtest.h>

#include "engine/core/BuildPaths.h"
#include "game/Autoplay.h"
#include "tests/game/level/LevelFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

// Runs the level list and content from the source tree through the real loading path, then lets
// the autoplayer finish a level. The fixture points the loader at content/ and clears
// LevelManager's list so that the shipped one is loaded, and skips the tests when that list is
// empty.
class RealLevelsTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        loader.SetContentRoot(std::filesystem::path(hc::SourceDir()) / "content");
        game::LevelManager::SetLevelCollectionData(nullptr);  // the shipped list
        if (game::LevelManager::GetLevelCollectionData()->levelDatas.empty())
            GTEST_SKIP() << "no shipped levels";
    }
};

TEST_F(RealLevelsTest, EveryShippedLevelLoadsWithItsItemsAndRecords) {
    StartPlay();
    for (const LevelDataPtr& level : game::LevelManager::GetLevelCollectionData()->levelDatas) {
        SCOPED_TRACE(level->levelAddress());
        Driver()->LoadLevel(level);
        // Stops at the first level that fails to load, since the checks below read the view it
        // fills.
        ASSERT_TRUE(WaitForLoad());
        EXPECT_EQ(View()->levelData, level);
        ASSERT_GT(View()->GetItemCount(), 0);
        for (auto& d : View()->GetCollectableItemDatas()) EXPECT_TRUE(d->sprite && d->shadowSprite);
        EXPECT_GE(View()->scaleLimit, 1.f);
    }
    // Covers the whole run, so an error logged by any of the loads fails here.
    EXPECT_EQ(h.log.Count(LogLevel::Error), 0u);
}

TEST_F(RealLevelsTest, TheAutoplayerCompletesTheCurrentLevelThroughFingersOnly) {
    StartPlay();
    // Taken before the run, because the view may hold another level afterwards.
    const std::string key = View()->levelData->levelAddress() + "_IsCompleted";
    game::StartAutoplay(h.engine, {1, 600, false});
    // A wall-clock limit, so a stuck autoplayer fails the assertion below instead of looping
    // forever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!game::AutoplayFinished() && std::chrono::steady_clock::now() < until) h.Step();
    ASSERT_TRUE(game::AutoplayFinished());
    EXPECT_EQ(game::AutoplayExitCode(), 0);
    // Reads the store directly, where a completed level is recorded as 1.
    EXPECT_EQ(h.store->GetInt(key, 0), 1);
}

}  // namespace
