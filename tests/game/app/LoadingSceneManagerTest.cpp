// The start-up choice: the loading scene fades, then opens the play scene while level 1 or 2 is
// current and the decoration scene otherwise; a hand-over from home is used up by the choice.
#include "game/app/LoadingSceneManager.h"

#include <gtest/gtest.h>

#include "game/framework/LocalStorage.h"
#include "game/scenes/LoadingScene.h"
#include "game/scenes/Scenes.h"
#include "game/services/Init.h"
#include "tests/game/app/GameFixture.h"

namespace hc::game::testing {
namespace {

class LoadingSceneManagerTest : public GameTest {
protected:
    // Runs the loading scene until it has switched; the name of the scene it switched to.
    std::string FirstScene() {
        for (const char* name : {kGameScene, kHomeDecorScene})
            h.engine.scenes().Register(name, [this, name](Scene&) { opened = name; });
        h.engine.scenes().Register(kLoadingScene, BuildLoadingScene);
        h.engine.scenes().Load(kLoadingScene);
        h.StepUntil([&] { return !opened.empty(); }, 600);
        return opened;
    }
    std::string opened;
};

TEST_F(LoadingSceneManagerTest, FreshInstallationPlaysLevelOne) {
    EXPECT_EQ(FirstScene(), kGameScene);
    ASSERT_NE(Init::Instance(), nullptr);
    EXPECT_EQ(h.engine.targetFrameRate(), 60);
    EXPECT_TRUE(h.engine.Service<LocalPublisherServices>().started());
}

TEST_F(LoadingSceneManagerTest, SecondLevelStillPlaysStraightAway) {
    Complete(1);
    EXPECT_EQ(FirstScene(), kGameScene);
}

TEST_F(LoadingSceneManagerTest, AfterTheFirstTwoLevelsTheRoomOpens) {
    Complete(1);
    Complete(2);
    EXPECT_EQ(FirstScene(), kHomeDecorScene);
}

TEST_F(LoadingSceneManagerTest, EveryLevelDoneOpensTheRoom) {
    for (int i = 1; i <= 5; ++i) Complete(i);
    EXPECT_EQ(FirstScene(), kHomeDecorScene);
}

TEST_F(LoadingSceneManagerTest, PendingChoiceFromHomeIsUsedUpByTheStart) {
    Complete(1);
    Complete(2);
    LocalStorage::SetInt(LocalStorageKey::CurrentLevelIndexFromHome, 2);  // chosen, never started
    EXPECT_EQ(FirstScene(), kGameScene);
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentLevelIndexFromHome), 0);
    EXPECT_EQ(LevelManager::GetCurrentLevelData()->name, "3");
}

TEST(LoadingSceneManagerChoice, NamesTheScene) {
    auto level = [](const char* name) {
        auto d = std::make_shared<LevelData>();
        d->name = name;
        return d;
    };
    EXPECT_EQ(LoadingSceneManager::FirstSceneFor(level("1")), "Game");
    EXPECT_EQ(LoadingSceneManager::FirstSceneFor(level("2")), "Game");
    EXPECT_EQ(LoadingSceneManager::FirstSceneFor(level("3")), "HomeDecor");
    EXPECT_EQ(LoadingSceneManager::FirstSceneFor(level("12")), "HomeDecor");
    EXPECT_EQ(LoadingSceneManager::FirstSceneFor(nullptr), "HomeDecor");
}

}  // namespace
}  // namespace hc::game::testing
