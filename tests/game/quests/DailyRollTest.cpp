// The daily roll and the counting of today's quests, on the headless harness with its fixed
// clock: what a start stores, how days step, wrap, stand still and cross daylight saving, and
// how progress is counted, claimed, and read back when the stored value is damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "game/framework/LocalStorage.h"
#include "game/quests/DailyQuestConfig.h"
#include "game/quests/InitDailyQuest.h"
#include "tests/game/quests/QuestTables.h"
#include "tests/support/Harness.h"

namespace hc::testing {
namespace {

using game::DailyQuestType;
using game::LocalStorage;
using game::LocalStorageKey;

// Plays out app starts by setting a fixed clock and calling InitData, then reads back what the
// roll and the quest counting left in local storage. A start on a later local date than the stored
// one moves one day on and empties progress, points and boxes; other starts only load what is
// there. The quest object lives through a whole test, so its memory and the stored text can differ
// until InitData reads again. Derived fixtures change the time zone or put in a small quest table
// of their own.
constexpr int64_t kDay = 24 * 60 * 60;

class DailyRollTest : public HarnessTest {
protected:
    game::InitDailyQuest& Quests() { return *game::InitDailyQuest::Instance(); }
    game::DailyQuestConfig& Config() { return *game::DailyQuestConfig::Instance(); }
    // The clock must be set first, because InitData compares its date with the stored one. The
    // same quest object is used again, so counts in memory survive a second start unless InitData
    // replaces them.
    void StartOn(int64_t unix) {
        h.clock->Set(unix);
        Quests().InitData();
    }
    static int Day() { return LocalStorage::GetInt(LocalStorageKey::SaveGameDayIndex); }
    static std::string Progress() {
        return LocalStorage::GetString(LocalStorageKey::SaveGameQuestData);
    }
    static int Points() { return LocalStorage::GetInt(LocalStorageKey::SaveGameQuestPoint); }
    static int Boxes() { return LocalStorage::GetInt(LocalStorageKey::SaveGameQuestReward); }
    static std::string Date() {
        return LocalStorage::GetString(LocalStorageKey::SaveGameCurrentDate);
    }
};

TEST_F(DailyRollTest, TheFirstStartStoresTodaysMidnightDayOneAndNothingDone) {
    StartOn(kFixedNow);
    EXPECT_EQ(Date(), std::to_string(Clock::LocalMidnightOf(kFixedNow)));
    EXPECT_EQ(Day(), 1);
    // An empty string or a zero is also what a key that was never written could read as, so the
    // keys themselves are checked before the values.
    for (const char* key : {"SaveGameQuestData", "SaveGameQuestPoint", "SaveGameQuestReward"})
        EXPECT_TRUE(h.store->HasKey(key)) << key;
    EXPECT_EQ(Progress(), "");
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(Boxes(), 0);
    EXPECT_TRUE(h.log.Contains("day 1 of 7"));
}

TEST_F(DailyRollTest, ASecondStartTheSameDayKeepsProgressPointsAndBoxes) {
    StartOn(kFixedNow);
    Quests().HandleTask(DailyQuestType::CollectItem, 1);  // day 1 lists CollectItem
    // Points and boxes are written straight to storage, so the test needs no claim to have
    // something that a wrong roll would wipe.
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestPoint, 10);
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestReward, 1);
    Quests().questData.clear();  // what is in memory is read again from storage
    // One minute before the next midnight, the far end of the same local day.
    StartOn(Clock::LocalMidnightOf(kFixedNow) + kDay - 60);
    EXPECT_EQ(Day(), 1);
    EXPECT_EQ(Progress(), R"({"CollectItem":1})");
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::CollectItem), 1);
    EXPECT_EQ(Points(), 10);
    EXPECT_EQ(Boxes(), 1);
}

TEST_F(DailyRollTest, AGapOfDaysStepsOneDayOnlyAndTheLastDayWrapsToTheFirst) {
    StartOn(kFixedNow);
    Quests().HandleTask(DailyQuestType::CollectItem, 1);
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestPoint, 20);
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestReward, 2);
    // Five days later the index goes from 1 to 2, not to 6: missed days are not counted. The
    // stored date still jumps to the current one, so the next roll is measured from there.
    StartOn(kFixedNow + 5 * kDay);
    EXPECT_EQ(Day(), 2);
    EXPECT_EQ(Progress(), "");
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::CollectItem), 0);
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(Boxes(), 0);
    EXPECT_EQ(Date(), std::to_string(Clock::LocalMidnightOf(kFixedNow + 5 * kDay)));

    // Puts the index on the last day of the table, so that the next day's start has to wrap to 1.
    LocalStorage::SetInt(LocalStorageKey::SaveGameDayIndex, Config().CountNumberDay());
    StartOn(kFixedNow + 6 * kDay);
    EXPECT_EQ(Day(), 1);
}

TEST_F(DailyRollTest, AClockMovedBackRollsNothingUntilTheDatePassesTheStoredOne) {
    StartOn(kFixedNow + kDay);
    Quests().HandleTask(DailyQuestType::CollectItem, 1);
    const std::string stored = Date();
    // One day back, four days back, and an hour after the first start. None has a local date later
    // than the stored one, so index, date and progress must all stay.
    for (int64_t at : {kFixedNow, kFixedNow - 3 * kDay, kFixedNow + kDay + 3600}) {
        StartOn(at);
        EXPECT_EQ(Day(), 1) << at;
        EXPECT_EQ(Date(), stored) << at;
        EXPECT_EQ(Progress(), R"({"CollectItem":1})") << at;
    }
    // The stored date was never pulled back, so a single step follows as soon as the clock has
    // passed it.
    StartOn(kFixedNow + 2 * kDay);
    EXPECT_EQ(Day(), 2);
}

// Instants given in UTC; Berlin is UTC+1 in winter and UTC+2 in summer.
int64_t Utc(int y, int mo, int d, int h, int mi) {
    std::tm t{};
    // The C calendar struct counts years from 1900 and months from zero, so March 2027 becomes 127
    // and 2.
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    // timegm reads the fields as UTC whatever TZ says, so the table stays right while the fixture
    // sets Berlin time.
    return int64_t(timegm(&t));
}

class DaylightSavingRollTest : public DailyRollTest {
protected:
    void SetUp() override {
        // Copied into a string at once, since a later setenv may overwrite or free what getenv
        // points to.
        if (const char* tz = std::getenv("TZ")) oldTz_ = tz;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        // TZ belongs to the whole process, so later tests would inherit Berlin time. An empty
        // optional means it was not set before, which is not the same as set to an empty text.
        if (oldTz_)
            setenv("TZ", oldTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> oldTz_;
};

TEST_F(DaylightSavingRollTest, EachLocalDayRollsOnceAcrossBothChanges) {
    struct Start {
        int64_t at;
        int day;
        int64_t midnight;  // the stored start of the day, in UTC
    };
    // The changes make one day 23 hours long and another 25. At 22:10 UTC on 28 March only 23 h 10
    // min have passed since the stored midnight, yet a new day has begun. At 22:30 UTC on 31
    // October 24 h 30 min have passed and it is still the same day. Counting 86,400 seconds would
    // get both wrong.
    const Start starts[] = {
        // Spring: on 28 March 2027 clocks go from 02:00 to 03:00.
        {Utc(2027, 3, 27, 22, 30), 1, Utc(2027, 3, 26, 23, 0)},  // 23:30 on the 27th
        {Utc(2027, 3, 27, 23, 30), 2, Utc(2027, 3, 27, 23, 0)},  // 00:30 on the 28th
        {Utc(2027, 3, 28, 1, 30), 2, Utc(2027, 3, 27, 23, 0)},   // 03:30, summer time
        {Utc(2027, 3, 28, 21, 30), 2, Utc(2027, 3, 27, 23, 0)},  // 23:30
        {Utc(2027, 3, 28, 22, 10), 3, Utc(2027, 3, 28, 22, 0)},  // 00:10 on the 29th
        // Autumn: on 31 October 2027 the hour from 02:00 to 03:00 comes twice.
        {Utc(2027, 10, 30, 22, 30), 4, Utc(2027, 10, 30, 22, 0)},  // 00:30 on the 31st
        {Utc(2027, 10, 31, 0, 30), 4, Utc(2027, 10, 30, 22, 0)},   // 02:30, summer time
        {Utc(2027, 10, 31, 1, 30), 4, Utc(2027, 10, 30, 22, 0)},   // 02:30 again, winter time
        {Utc(2027, 10, 31, 22, 30), 4, Utc(2027, 10, 30, 22, 0)},  // 23:30
        {Utc(2027, 10, 31, 23, 10), 5, Utc(2027, 10, 31, 23, 0)},  // 00:10 on 1 November
    };
    // The rows run in order on one store, each starting from the state the row before left. The
    // gap from March to October is again a single step, from 3 to 4.
    for (const Start& s : starts) {
        StartOn(s.at);
        EXPECT_EQ(Day(), s.day) << s.at;
        EXPECT_EQ(Date(), std::to_string(s.midnight)) << s.at;
    }
}

TEST_F(DailyRollTest, AStoredDayOutsideTheTableReadsAsADayOfTheCycleAndRollsOnFromIt) {
    StartOn(kFixedNow);
    const auto& days = Config().allDailyQuest->listDay;
    ASSERT_EQ(days.size(), 7u);
    const struct {
        // Indexes above 7 wrap round: 9 gives (9 - 1) % 7 + 1 = 2, and 14 gives 7. Zero and
        // negative ones read as day 1.
        int stored, reads;
    } cases[] = {{9, 2}, {14, 7}, {15, 1}, {0, 1}, {-4, 1}, {7, 7}};
    for (const auto& c : cases) {
        LocalStorage::SetInt(LocalStorageKey::SaveGameDayIndex, c.stored);
        // Addresses are compared, so the result must be the table's own list and not an equal
        // copy.
        EXPECT_EQ(&Config().GetQuestToday(), &days[size_t(c.reads - 1)].items) << c.stored;
    }
    LocalStorage::SetInt(LocalStorageKey::SaveGameDayIndex, 9);
    StartOn(kFixedNow + kDay);
    // The stored 9 counts as day 2, so the roll stores 3 and not 10. The index is back in range
    // after one roll.
    EXPECT_EQ(Day(), 3);
}

TEST_F(DailyRollTest, DamagedProgressReadsAsNoneIsLoggedOnceAndTheNextChangeStoresItWhole) {
    // The first three texts are no JSON object at all and are given up with an error. The last one
    // is an object with a wrong value and an unknown name: those entries are dropped without an
    // error and the good 4 is kept.
    const struct {
        const char* stored;
        int collectItem;  // what CollectItem then reads as
        bool logged;
    } cases[] = {
        {R"({"WinLevel":)", 0, true},
        {"[1,2]", 0, true},
        {"not json", 0, true},
        {R"({"CollectItem":4,"WinLevel":"x","Bogus":2})", 4, false},
    };
    for (const auto& c : cases) {
        h.log.Clear();
        StartOn(kFixedNow);
        LocalStorage::SetString(LocalStorageKey::SaveGameQuestData, c.stored);
        // Read twice on purpose: the error count below must still be 1. From the second case on,
        // memory holds a count from the case before, so reading 0 shows that InitData also drops
        // what was in memory.
        Quests().InitData();
        Quests().InitData();
        EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::CollectItem), c.collectItem) << c.stored;
        EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::WinLevel), 0) << c.stored;
        size_t errors = 0;
        for (const auto& e : h.log.Entries())
            if (e.level == LogLevel::Error &&
                e.message.find("SaveGameQuestData") != std::string::npos)
                ++errors;
        EXPECT_EQ(errors, c.logged ? 1u : 0u) << c.stored;
        Quests().HandleTask(DailyQuestType::CollectItem, 1);
        // The write holds only what was understood, plus one: the last case gives 4 + 1 = 5, and
        // its two bad entries are gone from storage.
        EXPECT_EQ(Progress(), "{\"CollectItem\":" + std::to_string(c.collectItem + 1) + "}")
            << c.stored;
    }
}

// Day 1: a level time of 120 s, five finds and two wins.
class QuestCountingTest : public DailyRollTest {
protected:
    // A member is built before SetUp runs, so the table is in place when the first start reads the
    // quests. Each quest is given by type, target and points.
    QuestTables tables{"[" +
                           QuestTables::Day(QuestTables::Quest("WinLevelTime", 120, 15) + "," +
                                            QuestTables::Quest("CollectItem", 5, 10) + "," +
                                            QuestTables::Quest("WinLevel", 2, 5)) +
                           "]",
                       "counting"};
    void SetUp() override { StartOn(kFixedNow); }
};

TEST_F(QuestCountingTest, ALevelTimeBelowTheTargetCompletesTheQuestAtOnceAndOneAtTheTargetDoesNot) {
    const struct {
        int seconds;
        int progress;
    } cases[] = {{120, 0}, {121, 0}, {119, 120}, {0, 120}};
    for (const auto& c : cases) {
        // Set back to zero for each case, because a quest completed by one time would hide what
        // the next one does.
        Quests().SaveData(DailyQuestType::WinLevelTime, 0);
        // The value is a time in seconds and is not added up. 119 is below 120, so progress jumps
        // to the full target of 120; 120 itself is not below it and leaves 0.
        Quests().HandleTask(DailyQuestType::WinLevelTime, c.seconds);
        EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::WinLevelTime), c.progress) << c.seconds;
    }
    Quests().ClaimQuest(DailyQuestType::WinLevelTime, 15);
    Quests().HandleTask(DailyQuestType::WinLevelTime, 5);
    // -1 marks a claimed quest. A fast level afterwards must not set it back to 120, or it could
    // be claimed again.
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::WinLevelTime), -1);
}

TEST_F(QuestCountingTest, ACountingQuestGoesPastItsTargetUntilClaimedAndStaysClaimed) {
    // Two more than the target of 5: the count is not capped, and the quest stays ready until it
    // is claimed.
    for (int i = 0; i < 7; ++i) Quests().HandleTask(DailyQuestType::CollectItem, 1);
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::CollectItem), 7);
    EXPECT_TRUE(Quests().AnyQuestReady());
    Quests().HandleTask(DailyQuestType::WinLevel, 1);
    EXPECT_EQ(Progress(), R"({"CollectItem":7,"WinLevel":1})");

    Quests().ClaimQuest(DailyQuestType::CollectItem, 10);
    EXPECT_EQ(Points(), 10);
    // Neither of the other two quests is complete, with one win of two and no level time yet, so
    // nothing is ready after the claim.
    EXPECT_FALSE(Quests().AnyQuestReady());
    for (int i = 0; i < 3; ++i) Quests().HandleTask(DailyQuestType::CollectItem, 1);
    EXPECT_EQ(Quests().GetCurrentData(DailyQuestType::CollectItem), -1);
    EXPECT_EQ(Progress(), R"({"CollectItem":-1,"WinLevel":1})");
    // A second claim of the same quest grants nothing.
    Quests().ClaimQuest(DailyQuestType::CollectItem, 10);
    EXPECT_EQ(Points(), 10);
}

TEST_F(QuestCountingTest, ATypeThatTodayDoesNotListChangesNothingAndWritesNothing) {
    // With the roll's empty value taken away, any write would bring the key back.
    h.store->DeleteKey("SaveGameQuestData");
    for (DailyQuestType t :
         {DailyQuestType::FindFlag, DailyQuestType::FindStar, DailyQuestType::FindCoin}) {
        Quests().HandleTask(t, 1);
        EXPECT_FALSE(h.store->HasKey("SaveGameQuestData")) << game::DailyQuestTypeName(t);
        // A type without an entry reads as 0.
        EXPECT_EQ(Quests().GetCurrentData(t), 0);
    }
    Quests().HandleTask(DailyQuestType::WinLevel, 1);
    Quests().HandleTask(DailyQuestType::FindBalloon, 1);
    EXPECT_EQ(Progress(), R"({"WinLevel":1})");
    // One entry means that neither handling nor reading the unlisted types left a zero behind in
    // memory.
    EXPECT_EQ(Quests().questData.size(), 1u);
}

TEST_F(QuestCountingTest, TheChosenDateIsTheLocalDateAtTheDevicesTimeOfDay) {
    auto clock = ShiftedClock::OnDate(h.clock, LocalDate{2027, 3, 1});
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->Today(), (LocalDate{2027, 3, 1}));
    // The seconds since local midnight match those of the fixed clock: only the date is shifted.
    EXPECT_EQ(clock->NowUnix() - clock->LocalMidnightUnix(),
              kFixedNow - Clock::LocalMidnightOf(kFixedNow));
    // 2027 is not a leap year, so 29 February does not exist and no clock is returned, instead of
    // one that slips to 1 March.
    EXPECT_FALSE(ShiftedClock::OnDate(h.clock, LocalDate{2027, 2, 29}));
}

}  // namespace
}  // namespace hc::testing
