// The decoration scene's level-list button opens its level collection, which grows in, lists the
// levels and leads back; a chosen level is handed to the play scene through the store.
#include <gtest/gtest.h>

#include "game/framework/LocalStorage.h"
#include "game/level/LevelCreator.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/LevelCollectionController.h"
#include "game/screens/LevelRowCellView.h"
#include "tests/game/decor/DecorFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

// Follows a tap from the decoration scene's list button, through the level collection, to the
// loading of the play scene. The levels are six made-up entries and a special one, and the play
// scene is replaced by a counter, so a test sees that it was loaded and what it was handed: a
// stored level number or a static flag. Both the level list and that flag are static and outlive
// the engine, so they are put back after each test.
class HomeDecorListLevelTest : public DecorTest {
public:
    void SetUp() override {
        DecorTest::SetUp();
        auto list = std::make_shared<LevelCollectionData>();
        for (int i = 1; i <= 6; ++i) {
            auto d = std::make_shared<LevelData>();
            // Names run from "1" to "6", which lets a test find a cell by its level's name.
            d->name = std::to_string(i);
            list->levelDatas.push_back(d);
        }
        auto special = std::make_shared<LevelData>();
        special->name = "Special";
        list->specialData = special;
        LevelManager::SetLevelCollectionData(list);
        // Stands in for the real play scene: loading "Game" just adds one to the count.
        h.engine.scenes().Register("Game", [this](Scene&) { ++gameLoads; });
    }
    void TearDown() override {
        // Left set, the flag would carry over into the next test, which asserts that it starts out
        // false.
        LevelCreator::playSpecialAtStart = false;
        DecorTest::TearDown();
        // Withdrawn after the base teardown has shut the engine down, so the scene's objects do
        // not lose their list while still running.
        LevelManager::SetLevelCollectionData(nullptr);
    }
    int gameLoads = 0;
};

TEST_F(HomeDecorListLevelTest, TheButtonOpensTheCollectionAndACellLeadsToItsLevel) {
    WriteRooms({{1000}});
    Start();
    LevelCollection* collection = h.engine.FindObjectOfType<LevelCollection>(true);
    ASSERT_TRUE(collection);
    EXPECT_FALSE(collection->sceneObject().activeInHierarchy());
    Tap(*Find("BtnListLevel"));
    EXPECT_TRUE(collection->sceneObject().activeInHierarchy());
    // Lets the growing animation finish, so that the scale is exactly 1 and the controls are at
    // rest when tapped.
    h.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(collection->transform().localScale().x, 1);
    auto* controller = LevelCollectionController::instance.get();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->datas.size(), 6u);
    EXPECT_TRUE(controller->IsOpenWhenPlaying);
    Tap(collection->buttonBack->sceneObject());
    EXPECT_FALSE(collection->sceneObject().activeInHierarchy());

    // Again: refreshed, not filled twice; then a level is chosen.
    Tap(*Find("BtnListLevel"));
    h.StepSeconds(0.3);
    EXPECT_EQ(controller->datas.size(), 6u);
    LevelRowCellView* cell = nullptr;
    // Looks through the cells by their data, since a cell may hold none; `cell` stays null if no
    // cell shows level "3".
    for (auto* c : h.engine.FindObjectsOfType<LevelRowCellView>())
        if (c->data && c->data->name == "3") cell = c;
    ASSERT_TRUE(cell);
    Tap(cell->sceneObject());
    h.Step(2);
    // The stored number counts from 1: the third level, at position 2 in the list, is stored as 3.
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentLevelIndexFromHome), 3);
    EXPECT_EQ(gameLoads, 1);
}

// The special level's tile above the levels: the play scene is loaded to start with it.
TEST_F(HomeDecorListLevelTest, TheSpecialTileLeadsToThePlaySceneStartingWithTheSpecialLevel) {
    WriteRooms({{1000}});
    Start();
    Tap(*Find("BtnListLevel"));
    h.StepSeconds(0.3);
    LevelCollection* collection = h.engine.FindObjectOfType<LevelCollection>(true);
    ASSERT_TRUE(collection && collection->specialTile);
    ASSERT_TRUE(collection->specialTile->activeInHierarchy());
    EXPECT_FALSE(collection->specialDone->activeSelf());
    // Makes sure the flag is false beforehand, so that the true below can come from the tap.
    ASSERT_FALSE(LevelCreator::playSpecialAtStart);
    // The tap goes to the child named "SpecialTile", not to the object that `specialTile` points
    // to.
    Tap(*collection->specialTile->FindChild("SpecialTile"));
    h.Step(2);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_TRUE(LevelCreator::playSpecialAtStart);
    // Still 0, where a level's cell would have stored its number: the special level travels by the
    // flag alone.
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentLevelIndexFromHome), 0);
}

}  // namespace
