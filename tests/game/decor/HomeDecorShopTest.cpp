// The decoration scene through simulated fingers: the saved record of the current room, the shop
// of three cards, buying with the balance stored first, the star's flight and the placed look,
// the room's completion and the next room, and the failures it must survive.
#include <gtest/gtest.h>

#include "engine/fx/ParticleEffect.h"
#include "game/decor/HomeDecorConfig.h"
#include "game/framework/LocalStorage.h"
#include "tests/game/decor/DecorFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

// Item i costs (i + 1) * 10000, so each price differs and a drop in the balance tells which item
// was bought: 40000 less means item 3.
const std::vector<int> kFive = {10000, 20000, 30000, 40000, 50000};

// The tests write rooms and stored values before Start(), since the start reads both. After that
// they act through taps and let time pass with Step or StepSeconds, then compare the store with
// what the scene shows.
class HomeDecorShopTest : public DecorTest {
public:
    // Answers false while there is no game camera or confetti effect, so it can be asked before
    // any confetti has played. Creator() itself must already exist.
    bool Confetti() {
        auto* cam = Creator()->gameCam.get();
        return cam && cam->confetti1 && cam->confetti1->IsPlaying();
    }
    // A missing item reads as not placed, so a test that relies on real items also checks their
    // count or what the shop offers. The room must be loaded, because View() is used unchecked.
    bool Placed(int i) { return View()->Item(i) && View()->Item(i)->IsPlacedLook(); }
};

// Uses the shipped room, whose eight items give eight entries in the record. The scale checked at
// the end is 1920 / 1024 = 1.875, with the same 1024 that divides the edit size in later tests.
TEST_F(HomeDecorShopTest, TheFirstStartStoresAnAllUnplacedRecordForTheFirstRoom) {
    UseShippedContent();
    Start();
    EXPECT_EQ(
        h.store->GetString("RoomDecorSaveData"),
        R"({"0":false,"1":false,"2":false,"3":false,"4":false,"5":false,"6":false,"7":false})");
    EXPECT_EQ(View()->items.size(), 8u);
    EXPECT_EQ(View()->itemCovers.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(Placed(i)) << i;
    // Room scale at the normal size of a 1080 × 1920 interface.
    EXPECT_NEAR(View()->transform().localScale().x, 1.875f, 1e-4);
}

TEST_F(HomeDecorShopTest, NewItemsCountOnlyUnplacedOnesInIndexOrder) {
    HomeDecorSaveData save;  // a record on its own, no scene
    save.items = {{0, true}, {1, false}, {2, true}, {3, false}, {4, false}};
    const int expected[] = {1, 3, 4, -1};
    // n counts unplaced items, not indices: 0, 1 and 2 give items 1, 3 and 4, and n = 3 gives -1
    // because just three are left.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(save.GetIndexNewItem(n), expected[n]) << n;
    EXPECT_EQ(save.CountItemActive(), 2);
    EXPECT_EQ(save.CountTotalItem(), 5);
    EXPECT_EQ(HomeDecorSaveData::ToJson(save.items),
              R"({"0":true,"1":false,"2":true,"3":false,"4":false})");
    // Placing a placed item keeps it placed and stores the record again; an index the record
    // does not hold changes nothing.
    h.store->SetString("RoomDecorSaveData", "");
    // The store was emptied just before, so the record read back can only come from this call.
    save.ActiveData(2);
    EXPECT_EQ(h.store->GetString("RoomDecorSaveData"),
              R"({"0":true,"1":false,"2":true,"3":false,"4":false})");
    // 7 lies past the five items, and -1 is what GetIndexNewItem answers when nothing is left, so
    // passing that answer on must be harmless too.
    save.ActiveData(7);
    save.ActiveData(-1);
    EXPECT_EQ(save.CountItemActive(), 2);
    EXPECT_EQ(save.CountTotalItem(), 5);
}

// A record is kept when it holds one boolean for each priced item of the room. Two entries for
// five items, or numbers in place of booleans, bring a fresh all-false record without an error;
// broken JSON or an array brings the same fresh record and an error.
TEST_F(HomeDecorShopTest, StoredRecordsAreKeptOnlyWhenTheyFitTheRoom) {
    WriteRooms({kFive});
    // No scene is started here, so the written rooms are made the content directory by hand before
    // InitData needs the item count.
    content::UseContentDir(h.engine, root);
    struct Case {
        const char* stored;
        const char* kept;  // what the store holds after the start
        bool logged;       // a record that does not parse says so
    } cases[] = {
        {R"({"0":true,"1":false,"2":true,"3":false,"4":false})",
         R"({"0":true,"1":false,"2":true,"3":false,"4":false})", false},
        {R"({"0":true,"1":false})", R"({"0":false,"1":false,"2":false,"3":false,"4":false})",
         false},
        {R"({"0":tru)", R"({"0":false,"1":false,"2":false,"3":false,"4":false})", true},
        {R"([1,2,3,4,5])", R"({"0":false,"1":false,"2":false,"3":false,"4":false})", true},
        {R"({"0":1,"1":0,"2":0,"3":0,"4":0})",
         R"({"0":false,"1":false,"2":false,"3":false,"4":false})", false},
    };
    for (const Case& c : cases) {
        h.store->SetString("RoomDecorSaveData", c.stored);
        // The log is emptied for each case, or the error of an earlier record would count for a
        // later one.
        h.log.Clear();
        HomeDecorSaveData save;
        save.InitData();
        EXPECT_EQ(h.store->GetString("RoomDecorSaveData"), c.kept) << c.stored;
        EXPECT_EQ(h.log.Contains("does not parse", LogLevel::Error), c.logged) << c.stored;
    }
}

TEST_F(HomeDecorShopTest, TheShopOffersTheFirstThreeUnplacedItemsAndMovesUpAfterEachPurchase) {
    WriteRooms({kFive});
    // Items 0 and 2 are already placed, which leaves exactly three to offer: 1, 3 and 4.
    h.store->SetString("RoomDecorSaveData", R"({"0":true,"1":false,"2":true,"3":false,"4":false})");
    h.store->SetInt("RoomDecorCoin", 1000000);
    Start();
    EXPECT_TRUE(Placed(0));
    EXPECT_FALSE(Placed(1));
    EXPECT_TRUE(Placed(2));
    OpenShop();
    EXPECT_EQ(Offered(), (std::vector<int>{1, 3, 4}));
    Tap(Card(3)->sceneObject());
    h.StepSeconds(0.5);
    // With three of five items placed, no fourth card can move up, so the shop shrinks to two
    // cards.
    EXPECT_EQ(Offered(), (std::vector<int>{1, 4}));
    EXPECT_EQ(Ui().countItem, 2);
    EXPECT_EQ(h.store->GetString("RoomDecorSaveData"),
              R"({"0":true,"1":false,"2":true,"3":true,"4":false})");
    EXPECT_EQ(Coins(), 1000000 - 40000);
}

// The prices are chosen around the balance: 120000 - 100000 leaves 20000, which is too little for
// item 1 (30000) but enough for item 2 (15000) and for item 3 (5000), which moves up into the free
// place.
TEST_F(HomeDecorShopTest, ABuyStoresTheBalanceAtOnceAndShowsItOnceTheCardHasShrunk) {
    WriteRooms({{100000, 30000, 15000, 5000}});
    h.store->SetInt("RoomDecorCoin", 120000);
    Start();
    OpenShop();
    EXPECT_EQ(CoinText(), "120000");
    for (auto* c : Ui().OfferedCards())
        EXPECT_EQ(c->priceImage->color, c->priceImageColorActive) << c->index;
    Tap(Card(0)->sceneObject());
    // The balance and the record are read before any further time is stepped, so both are stored
    // by the tap itself and not at the end of the animation.
    EXPECT_EQ(Coins(), 20000);
    EXPECT_EQ(h.store->GetString("RoomDecorSaveData"),
              R"({"0":true,"1":false,"2":false,"3":false})");
    EXPECT_EQ(Card(1)->priceImage->color, Card(1)->priceImageColorInactive) << "dearer: at once";
    EXPECT_EQ(Card(2)->priceImage->color, Card(2)->priceImageColorActive);
    // The two waits bracket the end of the shrink: the old balance still shows 0.3 s after the
    // tap, and the new one shows by 0.45 s.
    h.StepSeconds(0.3);
    EXPECT_EQ(CoinText(), "120000") << "the card is still shrinking";
    h.StepSeconds(0.15);
    EXPECT_EQ(CoinText(), "20000");
    EXPECT_EQ(Offered(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Card(3)->priceImage->color, Card(3)->priceImageColorActive);
    // A card too dear is pressed in vain.
    Tap(Card(1)->sceneObject());
    // Longer than a card takes to shrink, so a purchase made by mistake would have shown by now.
    h.StepSeconds(0.5);
    EXPECT_EQ(Coins(), 20000);
    EXPECT_EQ(Offered(), (std::vector<int>{1, 2, 3}));
}

TEST_F(HomeDecorShopTest, TwoCardsPressedWithinTheShrinkBuyOnlyTheFirst) {
    WriteRooms({kFive});
    h.store->SetInt("RoomDecorCoin", 1000000);
    Start();
    OpenShop();
    Tap(Card(0)->sceneObject());
    // 0.2 s is still inside the shrink of the first card, so the second press must be ignored:
    // 10000 is taken, not 30000.
    h.StepSeconds(0.2);
    Tap(Card(1)->sceneObject());
    h.StepSeconds(0.5);
    EXPECT_EQ(Coins(), 1000000 - 10000);
    EXPECT_EQ(Save().CountItemActive(), 1);
    EXPECT_EQ(Offered(), (std::vector<int>{1, 2, 3}));
    // Once the first card has gone, the next press buys.
    Tap(Card(1)->sceneObject());
    h.StepSeconds(0.5);
    // Both purchases together: 10000 for item 0 and 20000 for item 1.
    EXPECT_EQ(Coins(), 1000000 - 30000);
}

TEST_F(HomeDecorShopTest, TheLastItemLandsThenConfettiThenTheCompletionPanel) {
    WriteRooms({{1000, 2000}, {3000}});
    h.store->SetString("RoomDecorSaveData", R"({"0":true,"1":false})");
    h.store->SetInt("RoomDecorCoin", 5000);
    Start();
    OpenShop();
    ASSERT_EQ(Offered(), (std::vector<int>{1}));
    // Stars are made when a flight needs one, so there are none before the first purchase.
    EXPECT_EQ(Creator()->starEffects.size(), 0u);
    Tap(Card(1)->sceneObject());  // pressed one frame ago
    // The tap has already used up a frame, so one sixtieth of a second is taken off to get back to
    // the press.
    const double pressed = h.engine.time().time - 1.0 / 60;
    // Steps to t seconds after the press, not by t seconds. Going from 0.75 to 0.85 steps about
    // 0.1 s, and rounding to whole frames does not add up over the calls.
    auto until = [&](double t) { h.StepSeconds(t - (h.engine.time().time - pressed)); };
    until(0.75);
    EXPECT_FALSE(Confetti());
    EXPECT_FALSE(Placed(1));
    until(0.85);
    EXPECT_TRUE(Confetti());
    ASSERT_EQ(Creator()->starEffects.size(), 1u);
    EXPECT_TRUE(Creator()->starEffects[0]->activeSelf()) << "the star is on its way";
    until(1.05);
    EXPECT_FALSE(WinUi().IsShown());
    until(1.15);
    EXPECT_TRUE(WinUi().IsShown());
    EXPECT_EQ(WinUi().titleBox->text, "Room A Completed!");
    EXPECT_EQ(WinUi().hintReward->text, "+2");
    EXPECT_TRUE(WinUi().icon->sprite);
    // Never had a stored hint count: the one hint the HUD showed, plus two.
    EXPECT_EQ(h.store->GetInt("hint_qty", -1), 3);
    EXPECT_EQ(h.store->GetInt("RoomDecorIndex", -1), 1);
    // The store already holds the next room, which has one item, while the old room is still on
    // screen with its star in flight.
    EXPECT_EQ(h.store->GetString("RoomDecorSaveData"), R"({"0":false})");
    until(1.35);
    EXPECT_FALSE(Placed(1));
    until(1.45);
    EXPECT_TRUE(Placed(1));
    // A landed star is switched off but stays in the list, ready for another flight.
    EXPECT_FALSE(Creator()->starEffects[0]->activeSelf());
    ASSERT_EQ(Creator()->explosionEffects.size(), 1u);
}

// The counterpart to a count that was not stored: here the stored 5 is the base, and 5 + 2 = 7.
// One item makes up the whole room, so a single purchase completes it.
TEST_F(HomeDecorShopTest, AStoredHintCountRisesByTwo) {
    WriteRooms({{1000}});
    h.store->SetInt("RoomDecorCoin", 5000);
    h.store->SetInt("hint_qty", 5);
    Start();
    OpenShop();
    Tap(Card(0)->sceneObject());
    h.StepSeconds(1.5);
    EXPECT_TRUE(WinUi().IsShown());
    EXPECT_EQ(h.store->GetInt("hint_qty", -1), 7);
}

TEST_F(HomeDecorShopTest, AfterTheLastRoomTheFirstRoomStartsOverAllUnplaced) {
    WriteRooms({{1000, 1000, 1000}, {2000, 2000}});
    // Index 1 is the second and last room, so completing it must wrap to index 0.
    h.store->SetInt("RoomDecorIndex", 1);
    h.store->SetInt("RoomDecorCoin", 10000);
    Start();
    EXPECT_EQ(View()->sceneObject().name(), "Room2");
    OpenShop();
    Tap(Card(0)->sceneObject());
    h.StepSeconds(0.5);
    // The star of the first purchase has not landed yet; the pool grows.
    Tap(Card(1)->sceneObject());
    h.StepSeconds(1.6);
    ASSERT_TRUE(WinUi().IsShown());
    EXPECT_EQ(WinUi().titleBox->text, "Room B Completed!");
    EXPECT_EQ(h.store->GetInt("RoomDecorIndex", -1), 0);
    // A flight takes about 1.4 s and the second purchase came 0.5 s after the first, so one star
    // could not serve both.
    EXPECT_EQ(Creator()->starEffects.size(), 2u);
    SceneObject* next = Find("BtnNextRoom");
    ASSERT_TRUE(next);
    Tap(*next);
    EXPECT_FALSE(WinUi().IsShown());
    ASSERT_TRUE(WaitForRoom());
    h.Step(2);
    ASSERT_EQ(View()->sceneObject().name(), "Room1");
    EXPECT_EQ(h.store->GetString("RoomDecorSaveData"), R"({"0":false,"1":false,"2":false})");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Placed(i));
    // The shop was not opened again: it refills itself with the items of the new room.
    EXPECT_EQ(Offered(), (std::vector<int>{0, 1, 2}));
    // Still at the edit size, the shop open.
    EXPECT_NEAR(View()->transform().localScale().x, Bound().GetGameSpace() / 1024, 1e-4);
    // The next flight reuses a landed star.
    Tap(Card(0)->sceneObject());
    h.StepSeconds(1.5);
    // Both stars have landed by now, so the pool stays at two.
    EXPECT_EQ(Creator()->starEffects.size(), 2u);
    EXPECT_TRUE(Placed(0));
}

// Tries an index past the end and a negative one on the config alone, then 9 through the whole
// scene, so that the room shown, its record and its prices all agree on room 0.
TEST_F(HomeDecorShopTest, ARoomIndexOutsideTheTableIsReadAsTheFirstRoom) {
    WriteRooms({{1000, 2000, 3000}, {4000, 5000}});
    content::UseContentDir(h.engine, root);
    for (int stored : {7, -3}) {
        h.store->SetInt("RoomDecorIndex", stored);
        h.store->SetString("RoomDecorSaveData", "");
        HomeDecorConfig config;
        config.LoadData();
        EXPECT_EQ(config.CurrentRoomIndex(), 0) << stored;
        ASSERT_TRUE(config.GetRoomDecorInfo());
        EXPECT_EQ(config.GetRoomDecorInfo()->name, "Room A");
        EXPECT_EQ(config.GetPriceItemByIndex(2), 3000);
        // Room A has three prices, so index 3 has none. It is answered with no value and not with
        // 0, which would make the item free.
        EXPECT_EQ(config.GetPriceItemByIndex(3), std::nullopt);
    }
    h.store->SetInt("RoomDecorIndex", 9);
    h.store->SetInt("RoomDecorCoin", 10000);
    Start();
    EXPECT_EQ(View()->sceneObject().name(), "Room1");
    EXPECT_EQ(h.store->GetString("RoomDecorSaveData"), R"({"0":false,"1":false,"2":false})");
    OpenShop();
    EXPECT_EQ(Offered(), (std::vector<int>{0, 1, 2}));
    Tap(Card(2)->sceneObject());
    h.StepSeconds(0.5);
    EXPECT_EQ(Coins(), 7000) << "room 0's price, not a free item";
}

TEST_F(HomeDecorShopTest, WithoutATableNoItemIsFree) {
    WriteRooms({{1000, 2000}});
    // Just the price table goes; the room's own file stays, so the room itself can still load.
    std::filesystem::remove(root / "resources/Configs/HomeDecorTable.json");
    h.store->SetInt("RoomDecorCoin", 10000);
    h.store->SetString("RoomDecorSaveData", R"({"0":true,"1":false})");
    Start();
    EXPECT_EQ(h.store->GetString("RoomDecorSaveData"), R"({"0":true,"1":false})")
        << "the player's record survives a table that cannot be read";
    EXPECT_TRUE(h.log.Contains("HomeDecorTable not exist!", LogLevel::Error));
    OpenShop();
    // Without prices there is no record of the room's items and nothing to offer.
    EXPECT_EQ(Offered(), std::vector<int>{});
    // The shop offers nothing, so a card is made by hand from the template to see how one without
    // a price behaves.
    HomeDecorItemUI* card = Ui().cardTemplate(*Ui().itemDecorParent);
    card->InitData(0);
    EXPECT_EQ(card->price->text, "-");
    EXPECT_EQ(card->priceImage->color, card->priceImageColorInactive);
    h.Step(2);
    Tap(card->sceneObject());
    h.StepSeconds(0.5);
    EXPECT_EQ(Coins(), 10000);
    EXPECT_FALSE(card->isClicked);
    size_t logged = 0;
    // Counts the entries over the whole log, because Contains would pass for two messages as well
    // as for one.
    for (auto& e : h.log.Entries()) logged += e.message == "itemIndex not exist!";
    EXPECT_EQ(logged, 1u) << "logged once";
}

TEST_F(HomeDecorShopTest, APriceMissingFromTheTableMakesItsCardUnsellable) {
    WriteRooms({{1000}});
    WriteRoom(1, Room(3));  // the room has more items than the table prices
    h.store->SetString("RoomDecorSaveData", "");
    h.store->SetInt("RoomDecorCoin", 10000);
    // The table's room has one item: a three-item record is not its record.
    Start();
    OpenShop();
    // The room shows three items, but the table prices one, and the offer follows the table.
    ASSERT_EQ(Offered(), (std::vector<int>{0}));
    HomeDecorItemUI* card = Ui().cardTemplate(*Ui().itemDecorParent);
    // Item 2 exists in the room but has no price, so tapping its card must neither take money nor
    // place it.
    card->InitData(2);
    card->sceneObject().GetComponent<RectTransform>()->anchoredPosition3D.x = 360;  // beside
    h.Step(2);
    Tap(card->sceneObject());
    h.StepSeconds(0.5);
    EXPECT_EQ(Coins(), 10000);
    EXPECT_FALSE(Placed(2));
    // Everything for sale bought: the room is complete, its unpriced items notwithstanding.
    Tap(Card(0)->sceneObject());
    h.StepSeconds(1.5);
    EXPECT_EQ(Coins(), 9000);
    EXPECT_TRUE(WinUi().IsShown());
    // With one room, the index after 0 wraps back to 0.
    EXPECT_EQ(h.store->GetInt("RoomDecorIndex", -1), 0) << "the only room comes round again";
}

TEST_F(HomeDecorShopTest, AShopOpenedWhileTheRoomLoadsGetsTheRoomAtTheEditSize) {
    WriteRooms({kFive});
    UseScreen(540, 960);
    content::UseContentDir(h.engine, root);
    // The scene is built by hand in place of Start(), because the test needs the frames before the
    // room has loaded.
    BuildHomeDecorScene(h.engine.scenes().active());
    // The press lands on the first frame and the release on the second, whose pointer events
    // come before any load can finish (at the earliest at that frame's end).
    // (The canvas lays itself out on its first touch or drawing; the button's place is read now.)
    h.engine.FindObject("Canvas Decor")->GetComponent<ui::Canvas>()->UpdateLayout();
    input.PressFinger(0, PixelOf(*Find("BtnOpenDecor")));
    h.Step();
    // Both checks make sure the button is released while the room is still loading; otherwise the
    // test would pass without touching that case.
    ASSERT_TRUE(Creator()->isLoading);
    ASSERT_FALSE(View());
    input.ReleaseFinger(0);
    h.Step();
    EXPECT_TRUE(Ui().IsDecoModeOpen());
    ASSERT_TRUE(WaitForRoom());
    h.Step(2);
    EXPECT_NEAR(View()->transform().localScale().x, 1300.f / 1024, 1e-4);
    // Comes to -304.69 - 620 = -924.69, so the bounds as well as the room have taken the edit size
    // of 1300 / 1024.
    EXPECT_NEAR(Bound().plane->MinY, -240 * 1300.f / 1024 - 620, 1e-2);
    EXPECT_EQ(Offered(), (std::vector<int>{0, 1, 2}));
}

TEST_F(HomeDecorShopTest, ARoomThatFailsToLoadShowsTheRetryPopupAndLosesNothing) {
    WriteRooms({kFive});
    // Kept in memory so that the file deleted next can be written back later in the test.
    const json room = Room(5);
    std::filesystem::remove(root / "rooms/Room1.json");
    h.store->SetString("RoomDecorSaveData", R"({"0":true,"1":false,"2":true,"3":false,"4":false})");
    h.store->SetInt("RoomDecorCoin", 77000);
    Start();
    ASSERT_TRUE(Failed());
    EXPECT_FALSE(View());
    EXPECT_TRUE(h.log.Contains("Room1", LogLevel::Error));
    EXPECT_EQ(Coins(), 77000);
    EXPECT_EQ(h.store->GetString("RoomDecorSaveData"),
              R"({"0":true,"1":false,"2":true,"3":false,"4":false})");
    // Still missing: the popup comes back.
    Tap(*Popup()->sceneObject().FindChild("Card/Retry"));
    // WaitForRoom also succeeds when the load ends in failure, so Failed() is asked separately.
    ASSERT_TRUE(WaitForRoom());
    EXPECT_TRUE(Failed());
    WriteRoom(1, room);
    Tap(*Popup()->sceneObject().FindChild("Card/Retry"));
    // The popup closes as soon as the retry begins, before the room has arrived.
    EXPECT_FALSE(Failed());
    ASSERT_TRUE(WaitForRoom());
    ASSERT_TRUE(View());
    EXPECT_TRUE(Placed(0)) << "placed before the room is first drawn";
    h.Step(2);
    EXPECT_TRUE(Placed(0));
    EXPECT_TRUE(Placed(2));
    EXPECT_FALSE(Placed(1));
    OpenShop();
    EXPECT_EQ(Offered(), (std::vector<int>{1, 3, 4}));
}

TEST_F(HomeDecorShopTest, ARoomFoundCompleteOnStartFinishesItsCompletion) {
    // The game stopped between the last purchase and the completion panel.
    WriteRooms({{1000, 1000}, {2000}});
    // Every item is already placed and no purchase follows, so the start alone has to bring up the
    // panel and move the store on to the next room.
    h.store->SetString("RoomDecorSaveData", R"({"0":true,"1":true})");
    Start();
    h.StepSeconds(0.5);
    EXPECT_TRUE(WinUi().IsShown());
    EXPECT_EQ(h.store->GetInt("RoomDecorIndex", -1), 1);
    EXPECT_EQ(h.store->GetString("RoomDecorSaveData"), R"({"0":false})");
}

}  // namespace
