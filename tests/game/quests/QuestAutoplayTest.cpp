// The autoplayer and the daily quests on the real scenes and the shipped levels: after a win that
// made a quest ready it opens the quest board from the next level's HUD and claims it, by finger.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/BuildPaths.h"
#include "game/Autoplay.h"
#include "game/content/ContentPaths.h"
#include "game/framework/LocalStorage.h"
#include "game/quests/InitDailyQuest.h"
#include "game/scenes/Scenes.h"
#include "tests/game/app/GameFixture.h"

namespace hc::game::testing {
namespace {

class QuestAutoplayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        content::UseContentDir(h.engine, std::filesystem::path(hc::SourceDir()) / "content");
        LevelManager::SetLevelCollectionData(nullptr);  // the shipped list
        if (LevelManager::GetLevelCollectionData()->levelDatas.size() < 4)
            GTEST_SKIP() << "fewer than four shipped levels";
        RegisterScenes(h.engine);
    }
};

TEST_F(QuestAutoplayTest, AfterAWinThatMadeAQuestReadyItClaimsItFromTheNextLevel) {
    // Back at the third level: the first day's "complete a level" quest is done by its win.
    for (int i = 0; i < 2; ++i)
        LevelManager::GetLevelCollectionData()->levelDatas[size_t(i)]->Completed();
    h.engine.scenes().Load(kLoadingScene);
    StartAutoplay(h.engine, {2, 900, true});
    ASSERT_TRUE(h.StepUntil([] { return AutoplayFinished(); }, 60 * 60 * 60));
    EXPECT_EQ(AutoplayExitCode(), 0);
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::SaveGameDayIndex), 1);
    InitDailyQuest* quests = InitDailyQuest::Instance();
    ASSERT_TRUE(quests);
    EXPECT_EQ(quests->GetCurrentData(DailyQuestType::WinLevel), InitDailyQuest::kClaimed);
    EXPECT_GE(LocalStorage::GetInt(LocalStorageKey::SaveGameQuestPoint), 10);
    EXPECT_GE(LocalStorage::GetInt(LocalStorageKey::SaveGameQuestReward), 1);
}

}  // namespace
}  // namespace hc::game::testing
