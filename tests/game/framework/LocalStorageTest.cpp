/*
 * Checks that the enum-keyed facade and direct reads through the settings store meet on the same
 * string keys and values. The key names are compared first, then the defaults of an empty store,
 * then writes in both directions on the memory store and the SQLite store. The last test fixes how
 * a stored integer is read as a flag.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/framework/LocalStorage.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::game;

namespace {

TEST(LocalStorageTest, EnumerationMembersAreTheStoredKeysSpelledExactly) {
    const std::pair<LocalStorageKey, const char*> cases[] = {
        {LocalStorageKey::CurrentMissionID, "CurrentMissionID"},
        {LocalStorageKey::CurrentLevelIndexFromHome, "CurrentLevelIndexFromHome"},
        {LocalStorageKey::RoomDecorIndex, "RoomDecorIndex"},
        {LocalStorageKey::RoomDecorCoin, "RoomDecorCoin"},
        {LocalStorageKey::RoomDecorSaveData, "RoomDecorSaveData"},
        {LocalStorageKey::SaveGameCurrentDate, "SaveGameCurrentDate"},
        {LocalStorageKey::SaveGameDayIndex, "SaveGameDayIndex"},
        {LocalStorageKey::SaveGameQuestData, "SaveGameQuestData"},
        {LocalStorageKey::SaveGameQuestPoint, "SaveGameQuestPoint"},
        {LocalStorageKey::SaveGameQuestReward, "SaveGameQuestReward"},
    };
    // The spelling is the storage key itself, so a changed name would no longer find values saved
    // under the old one.
    for (auto [key, name] : cases) EXPECT_EQ(KeyName(key), name);
}

TEST(LocalStorageTest, AFreshInstallationReadsZerosAndEmptyStrings) {
    hc::testing::Harness h;
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentMissionID), 0);
    EXPECT_EQ(LocalStorage::GetFloat(LocalStorageKey::SaveGameQuestPoint), 0.f);
    EXPECT_EQ(LocalStorage::GetString(LocalStorageKey::RoomDecorSaveData), "");
    // Nothing is stored yet, so the default passed by the caller comes back, here 1.
    EXPECT_EQ(h.store->GetInt(StoredKeys::kHintQty, StoredKeys::kHintQtyHudDefault), 1);
    EXPECT_TRUE(IsFlagSet(h.store->GetInt(StoredKeys::kIsMusicOn, StoredKeys::kSettingOnDefault)));
}

TEST(LocalStorageTest, TheFacadeAndDirectReadsSeeTheSameValueOnBothStores) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("hc-localstorage-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        std::shared_ptr<SettingsStore> sqlite = SqliteStore::Open(dir);
        ASSERT_TRUE(sqlite);
        for (std::shared_ptr<SettingsStore> store :
             {std::shared_ptr<SettingsStore>(std::make_shared<MemoryStore>()), sqlite}) {
            // The facade takes no store argument; the engine built here decides which one it uses,
            // and it is gone before the next pass builds another.
            Engine engine(EngineOptions{store, nullptr, 1, 60});
            LocalStorage::SetInt(LocalStorageKey::RoomDecorCoin, 150000);
            // The fallback of -1 tells a missing key apart from a stored value.
            EXPECT_EQ(store->GetInt("RoomDecorCoin", -1), 150000);
            store->SetInt("RoomDecorCoin", 42);
            EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::RoomDecorCoin), 42);
            LocalStorage::SetString(LocalStorageKey::RoomDecorSaveData, R"({"0":false,"1":true})");
            EXPECT_EQ(store->GetString("RoomDecorSaveData"), R"({"0":false,"1":true})");
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(LocalStorageTest, OnlyOneReadsAsATrueFlag) {
    EXPECT_TRUE(IsFlagSet(1));
    // The test is equality with 1, not "anything but zero".
    EXPECT_FALSE(IsFlagSet(2));
    EXPECT_FALSE(IsFlagSet(0));
    EXPECT_FALSE(IsFlagSet(-1));
}

}  // namespace
