// A level left in the middle and loaded again goes on where it was: the finds stored as they
// happen come back found, in the cards' order of that play, with the counters where they were,
// without being announced again; completing clears the record and a record that does not fit
// the level's items is dropped.
#include <gtest/gtest.h>

#include "engine/store/SettingsStore.h"
#include "game/framework/Events.h"
#include "game/level/LevelProgress.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

// Eight items of five kinds ("1" to "3" twice, "4" and "5" once), so that a new shuffle of the
// cards hardly ever gives the old order by chance.
content::LevelContent EightItems() {
    content::LevelContent l = SmallLevel();
    l.itemSprites.clear();
    l.shadowSprites.clear();
    for (int k = 0; k < 5; ++k) {
        const char* art = k % 2 ? "emoji/1f511.svg" : "emoji/1f34e.svg";
        l.itemSprites.push_back(art);
        l.shadowSprites.push_back({art, true});
    }
    l.items.clear();
    const char* kinds[] = {"1", "2", "3", "4", "5", "1", "2", "3"};
    for (int i = 0; i < 8; ++i)
        l.items.push_back({kinds[i], "",
                           Art(i % 2 ? "emoji/1f511.svg" : "emoji/1f34e.svg",
                               {-300.f + 80.f * float(i), i % 2 ? 200.f : -150.f}, 1.2f)});
    return l;
}

// Counts the finds announced on the hub, as a quest counter would.
struct FindCounter : Object {
    int finds = 0;
    void On(const CollectableItemData&) { ++finds; }
};

class ResumeTest : public HudTest {
public:
    FindCounter counter;
    Connection counting;
    void SetUp() override {
        HudTest::SetUp();
        counting = Events::FoundItem.Add(&counter, &FindCounter::On);
    }
    std::vector<std::string> CardNumbers() {
        std::vector<std::string> out;
        for (auto* card : Cards())
            out.push_back(card->number && card->number->sceneObject().activeSelf()
                              ? card->number->text
                              : "done");
        return out;
    }
    std::string Stored(const std::string& address) {
        return h.store->GetString(LevelProgress::Key(address), "");
    }
};

TEST_F(ResumeTest, ThreeFindsOfEightComeBackWithTheSameCardsAndCountsAndAreNotAnnouncedAgain) {
    auto level = AddLevel("1", EightItems());
    StartGame();
    auto items = Items();
    ASSERT_EQ(items.size(), 8u);
    for (int i : {4, 0, 2}) FindItem(*items[size_t(i)]);
    h.StepSeconds(1.2);  // the stars land
    ASSERT_EQ(counter.finds, 3);
    const std::vector<std::string> cards = Hud().CardOrder();
    const std::vector<std::string> numbers = CardNumbers();
    const std::string counterText = Hud().foundTxt->text;
    EXPECT_EQ(counterText, "3/8");
    std::string why;
    const auto record = LevelProgress::FromJson(Stored("Level1"), why);
    ASSERT_TRUE(record) << why;
    EXPECT_EQ(record->found, (std::vector<int>{4, 0, 2}));
    EXPECT_EQ(record->cards, cards);

    // Loaded again (from the collection, or at the next start): the same level, as it was.
    Driver()->LoadLevel(level);
    ASSERT_TRUE(WaitForLoad());
    h.Step(20);
    items = Items();
    EXPECT_EQ(View()->foundItemCount, 3);
    for (int i = 0; i < 8; ++i) {
        const bool found = i == 4 || i == 0 || i == 2;
        EXPECT_EQ(items[size_t(i)]->IsFound(), found) << i;
        EXPECT_EQ(items[size_t(i)]->sceneObject().activeSelf(), !found) << i;
    }
    EXPECT_EQ(Hud().CardOrder(), cards);
    EXPECT_EQ(CardNumbers(), numbers);
    EXPECT_EQ(Hud().foundTxt->text, counterText);
    EXPECT_FLOAT_EQ(Hud().imageActive->fillAmount, 3.f / 8.f);
    EXPECT_NEAR(Hud().levelProgress->GetProgress(), 3.f / 8.f, 1e-3);
    EXPECT_EQ(ActiveStars(), 0);
    EXPECT_EQ(counter.finds, 3);  // nothing announced for the restored finds
    EXPECT_TRUE(h.log.Contains("Level1 resumed with 3 of 8 found"));
    auto started = video.Of("started");
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(std::get<std::string>(*started[1].params.Find("missionStartedType")), "retry");

    // Playing on finishes the level as if it had never been left; the record goes with it.
    for (int i : {1, 3, 5, 6, 7}) {
        FindItem(*items[size_t(i)]);
        if (i != 7) {
            EXPECT_FALSE(Stored("Level1").empty());
        }
    }
    EXPECT_EQ(counter.finds, 8);
    EXPECT_TRUE(View()->IsComplete);
    EXPECT_TRUE(level->IsCompleted());
    EXPECT_FALSE(h.store->HasKey(LevelProgress::Key("Level1")));
    h.StepSeconds(LevelView::kWinEventDelay + 0.5);
    EXPECT_TRUE(WinScreen().sceneObject().activeInHierarchy());
}

TEST_F(ResumeTest, ARecordThatNoLongerFitsTheLevelIsDroppedWithALogLine) {
    auto level = AddLevel("1", EightItems());
    StartGame();
    FindItem(*Items()[0]);
    FindItem(*Items()[1]);
    ASSERT_FALSE(Stored("Level1").empty());
    {
        std::lock_guard lock(levelsMutex);
        levels["Level1"].items.pop_back();  // the content changed: seven items now
    }
    Driver()->LoadLevel(level);
    ASSERT_TRUE(WaitForLoad());
    h.Step(3);
    EXPECT_EQ(View()->GetItemCount(), 7);
    EXPECT_EQ(View()->foundItemCount, 0);
    for (auto* item : Items()) EXPECT_FALSE(item->IsFound());
    EXPECT_EQ(Hud().foundTxt->text, "0/7");
    EXPECT_FALSE(h.store->HasKey(LevelProgress::Key("Level1")));
    EXPECT_TRUE(
        h.log.Contains("dropped the stored finds of Level1: the level's hidden items "
                       "have changed",
                       LogLevel::Warning));
}

TEST_F(ResumeTest, ARecordWithEveryItemFoundCountsAsTheCompletionItWas) {
    auto level = AddLevel("1", SmallLevel());
    h.store->SetString(LevelProgress::Key("Level1"),
                       R"({"items":["1","2","2"],"found":[0,2,1],"cards":["2","1"]})");
    StartGame();
    EXPECT_TRUE(level->IsCompleted());
    EXPECT_FALSE(h.store->HasKey(LevelProgress::Key("Level1")));
    EXPECT_EQ(View()->foundItemCount, 0);
}

TEST(LevelProgressRecord, DamagedRecordsAreRefusedWithAReason) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {R"({"items":["1"],"found":[0]})", "not lists of kinds"},
        {R"({"items":["1",2],"found":[],"cards":["1"]})", "not lists of kinds"},
        {R"({"items":["1","2"],"cards":["1","2"]})", "no list of finds"},
        {R"({"items":["1","2"],"found":[2],"cards":["1","2"]})", "not the index"},
        {R"({"items":["1","2"],"found":[-1],"cards":["1","2"]})", "not the index"},
        {R"({"items":["1","2"],"found":[0.5],"cards":["1","2"]})", "not the index"},
        {R"({"items":["1","2"],"found":[1,1],"cards":["1","2"]})", "twice"},
        {R"({"items":["1","2"],"found":[1],"cards":["1"]})", "each of its kinds once"},
        {R"({"items":["1","2"],"found":[1],"cards":["1","2","2"]})", "each of its kinds once"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(LevelProgress::FromJson(c.text, why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
    const LevelProgressRecord r{{"1", "2", "1"}, {2, 0}, {"2", "1"}};
    std::string why;
    const auto back = LevelProgress::FromJson(LevelProgress::ToJson(r), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, r);
}

}  // namespace
