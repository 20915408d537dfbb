// Level records, the current-level choice and the analytics parameter maps.
#include <gtest/gtest.h>

#include "engine/assets/DataAssets.h"
#include "game/framework/LocalStorage.h"
#include "game/level/AnalyticsEvents.h"
#include "game/level/LevelManager.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

// Ten in-memory levels named "1" to "10", with painting IDs "101" to "110", are handed to
// LevelManager before each test. The tests then change stored progress, level types or the
// hand-over value and check which level is chosen and what reaches the store, the log or the
// analytics maps. Progress lives under keys built from the level's address, so a test can write
// raw values there and read back what a level wrote. List positions start at 0 but names and
// addresses at 1.
class LevelRecordsTest : public HarnessTest {
protected:
    std::shared_ptr<LevelCollectionData> list = std::make_shared<LevelCollectionData>();
    void SetUp() override {
        for (int i = 1; i <= 10; ++i) {
            auto d = std::make_shared<LevelData>();
            d->name = std::to_string(i);
            d->paintingID = std::to_string(100 + i);
            list->levelDatas.push_back(d);
        }
        LevelManager::SetLevelCollectionData(list);
    }
    // LevelManager holds the list statically, so without this reset it would outlive the test.
    // After null, the next GetLevelCollectionData call loads a list itself.
    void TearDown() override { LevelManager::SetLevelCollectionData(nullptr); }
    // Takes the zero-based position: At(3) is the level named "4" with painting "104".
    LevelData& At(int i) { return *list->levelDatas[size_t(i)]; }
};

TEST_F(LevelRecordsTest, StoredProgressReadsOnlyOneAsTrueAndOnlyGrows) {
    LevelData& l = At(1);
    EXPECT_EQ(l.levelAddress(), "Level2");
    EXPECT_FALSE(l.IsCompleted());
    EXPECT_FALSE(l.IsUsedToPlay());
    EXPECT_EQ(l.TimePlay(), 0.f);
    // Both values are non-zero yet must read as false, since just a stored 1 counts as true.
    h.store->SetInt("Level2_IsCompleted", 2);
    h.store->SetInt("Level2_IsUsedToPlay", -1);
    EXPECT_FALSE(l.IsCompleted());
    EXPECT_FALSE(l.IsUsedToPlay());
    l.Completed();
    // The repeated call must leave 1 in the store, not a count of completions.
    l.Completed();
    l.ChangUsedToPlay();
    l.TimePlay(12.5f);
    EXPECT_TRUE(l.IsCompleted());
    EXPECT_TRUE(l.IsUsedToPlay());
    EXPECT_EQ(h.store->GetInt("Level2_IsCompleted", 0), 1);
    EXPECT_FLOAT_EQ(h.store->GetFloat("Level2_TimePlay", 0), 12.5f);
}

TEST_F(LevelRecordsTest, TheCurrentLevelIsTheFirstOpenNonVideoOneElseTheLast) {
    EXPECT_EQ(LevelManager::GetCurrentLevelData(), list->levelDatas[0]);
    At(0).Completed();
    At(1).type = LevelType::Video;
    // "1" is completed and "2" is open but a Video, so the choice passes over both.
    EXPECT_EQ(LevelManager::GetCurrentLevelData()->name, "3");
    // Only a Video level left: the last of the list.
    for (int i = 2; i < 10; ++i) At(i).Completed();
    EXPECT_EQ(LevelManager::GetCurrentLevelData()->name, "10");
    // Everything completed: the last again.
    At(1).Completed();
    EXPECT_EQ(LevelManager::GetCurrentLevelData()->name, "10");
    EXPECT_EQ(LevelManager::GetLevelIndex(list->levelDatas[6]), 6);
    // A level is found by identity in the list, and one that was never added gives -1.
    EXPECT_EQ(LevelManager::GetLevelIndex(std::make_shared<LevelData>()), -1);
}

TEST_F(LevelRecordsTest, AHandOverPlaysThatLevelOnceAndAValueOutsideTheListIsIgnored) {
    // The hand-over value counts from 1, so 7 means list position 6, and 0 means there is none.
    // The first read resets it to 0, which is why the second read falls back to the first open
    // level.
    LocalStorage::SetInt(LocalStorageKey::CurrentLevelIndexFromHome, 7);
    EXPECT_EQ(LevelManager::GetCurrentLevelData()->name, "7");
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentLevelIndexFromHome), 0);
    EXPECT_EQ(LevelManager::GetCurrentLevelData()->name, "1");
    // One past the ten levels, far past them, and negative. Each must be cleared as well as
    // ignored, or it would be met again on the next call.
    for (int stale : {11, 25, -3}) {
        SCOPED_TRACE(stale);
        h.log.Clear();
        LocalStorage::SetInt(LocalStorageKey::CurrentLevelIndexFromHome, stale);
        EXPECT_EQ(LevelManager::GetCurrentLevelData()->name, "1");
        EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentLevelIndexFromHome), 0);
        EXPECT_TRUE(h.log.Contains("CurrentLevelIndexFromHome " + std::to_string(stale),
                                   LogLevel::Warning));
    }
}

TEST_F(LevelRecordsTest, AMissingLevelListIsLoggedAndEmpty) {
    ScopedResourcesRoot nowhere(std::filesystem::temp_directory_path() / "hc-no-such-resources");
    // Dropping the fixture's list forces a load, which finds nothing under the root set above.
    LevelManager::SetLevelCollectionData(nullptr);
    EXPECT_TRUE(LevelManager::GetLevelCollectionData()->levelDatas.empty());
    EXPECT_EQ(LevelManager::GetCurrentLevelData(), nullptr);
    EXPECT_GE(h.log.Count(LogLevel::Error), 1u);
}

// Copies the entries into pairs so that one comparison covers keys, order, values and value types:
// an int64_t 0 does not equal false.
std::vector<std::pair<std::string, EventValue>> Flat(const EventParams& p) {
    std::vector<std::pair<std::string, EventValue>> out;
    for (auto& e : p) out.push_back({e.key, e.value});
    return out;
}
using V = std::vector<std::pair<std::string, EventValue>>;

TEST_F(LevelRecordsTest, EventParameterMapsKeepTheirOrderAndTypes) {
    At(3).type = LevelType::Video;
    // A Video level reports as "bonus", and paintingIndex counts from 1, so position 3 gives 4.
    EXPECT_EQ(Flat(AnalyticsEvents::MissionStarted(At(3), "new")),
              (V{{"levelType", std::string("Video")},
                 {"missionType", std::string("bonus")},
                 {"missionStartedType", std::string("new")},
                 {"missionName", std::string("")},
                 {"paintingID", std::string("104")},
                 {"paintingIndex", int64_t(4)}}));
    At(4).type = LevelType::Key;
    EXPECT_EQ(Flat(AnalyticsEvents::MissionEnded(At(4), 9, "retry")),
              (V{{"levelType", std::string("Key")},
                 {"missionType", std::string("regular")},
                 {"missionID", int64_t(9)},
                 {"missionStartedType", std::string("retry")},
                 {"missionName", std::string("")},
                 {"paintingID", std::string("105")},
                 {"paintingIndex", int64_t(5)}}));
    EXPECT_EQ(Flat(AnalyticsEvents::HintShown(false, 3, 4, 0)),
              (V{{"location", std::string("Hint")},
                 {"adReady", false},
                 {"lastMissionID", int64_t(3)},
                 {"lastPaintID", int64_t(4)},
                 {"HintQty", int64_t(0)}}));
    // The reward flag is sent as the integer 0, while adReady stays a bool.
    EXPECT_EQ(Flat(AnalyticsEvents::HintWatched(true, 3, 4, false)),
              (V{{"location", std::string("Hint")},
                 {"adReady", true},
                 {"lastMissionID", int64_t(3)},
                 {"lastPaintID", int64_t(4)},
                 {"RewardSuccess", int64_t(0)}}));
    // The trailing space is part of the event name.
    EXPECT_STREQ(AnalyticsEvents::kHintClicked, "HintClicked ");
}

}  // namespace
