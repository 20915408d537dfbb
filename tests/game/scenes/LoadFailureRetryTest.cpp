// A level whose content cannot be loaded opens the load-failure popup over the loading overlay;
// its Retry repeats the whole level start: a new mission number and a new mission-started event.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/BuildPaths.h"
#include "game/content/ContentPaths.h"
#include "game/framework/LocalStorage.h"
#include "game/level/LevelManager.h"
#include "game/scenes/Scenes.h"
#include "game/screens/PopupLoadFailed.h"
#include "game/screens/UiManager.h"
#include "tests/game/app/GameFixture.h"

namespace hc::game::testing {
namespace {

class LoadFailureRetryTest : public GameTest {
protected:
    size_t MissionStarts() const {
        size_t n = 0;
        for (const LogEntry& e : h.log.Entries())
            if (e.message.find("\"name\":\"MissionStarted\"") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(LoadFailureRetryTest, RetryRepeatsTheWholeStart) {
    content::UseContentDir(h.engine, std::filesystem::path(hc::SourceDir()) / "content");
    // A level the catalogue resolves to a file that is not there.
    auto list = std::make_shared<LevelCollectionData>();
    auto missing = std::make_shared<LevelData>();
    missing->name = "99";
    list->levelDatas.push_back(missing);
    LevelManager::SetLevelCollectionData(list);
    RegisterScenes(h.engine);
    h.engine.scenes().Load(kGameScene);

    auto popupShown = [&] {
        UiManager* ui = UiManager::instance.get();
        return ui && ui->popupLoadFailed && ui->popupLoadFailed->sceneObject().activeInHierarchy();
    };
    ASSERT_TRUE(h.StepUntil(popupShown, 600));
    UiManager& ui = *UiManager::instance;
    EXPECT_TRUE(ui.loading->activeSelf()) << "the loading overlay stays behind the popup";
    EXPECT_EQ(ui.popupLoadFailed->data, missing);
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentMissionID), 1);
    EXPECT_EQ(MissionStarts(), 1u);

    ui.popupLoadFailed->OnRetryButtonClicked();
    EXPECT_FALSE(ui.popupLoadFailed->sceneObject().activeSelf());
    ASSERT_TRUE(h.StepUntil(popupShown, 600));
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentMissionID), 2);
    EXPECT_EQ(MissionStarts(), 2u);
    EXPECT_TRUE(h.log.Contains("Level99", LogLevel::Error));
}

}  // namespace
}  // namespace hc::game::testing
