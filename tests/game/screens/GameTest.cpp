// The in-level HUD through simulated fingers: cards and counters follow the finds, stars fly
// into their cards (scrolling the strip first for a card at its edge), and the hint button with
// its stored count and the rewarded video.
#include <gtest/gtest.h>

#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"
#include "game/level/Indicator.h"
#include "game/screens/SceneKit.h"
#include "game/services/ComfortManager.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class GameHudTest : public HudTest {};

TEST_F(GameHudTest, TwoItemsOfOneKindShareACardThatCountsLandingsAndEndsWithACheckMark) {
    AddLevel("3", SmallLevel());
    StartGame();
    ASSERT_TRUE(Hud().sceneObject().activeInHierarchy());
    ASSERT_EQ(Cards().size(), 2u);
    CollectableItemUi* keys = Cards()[1];
    ASSERT_EQ(keys->data->id, "2");
    EXPECT_EQ(keys->number->text, "0/2");
    EXPECT_EQ(Hud().foundTxt->text, "0/3");

    FindItem(*ItemOfKind("2"));
    EXPECT_EQ(Hud().foundTxt->text, "1/3");
    EXPECT_EQ(keys->number->text, "0/2");  // the star is still on its way
    // One count: the view's. The HUD shows it at once, the card once the star has landed.
    EXPECT_EQ(View()->foundItemCount, 1);
    EXPECT_EQ(View()->FoundCountOf("2"), 1);
    EXPECT_EQ(Hud().foundedItemCount(), 1);
    EXPECT_EQ(keys->NumberItemFound(), 0);
    h.StepSeconds(1.0);
    EXPECT_EQ(keys->number->text, "1/2");
    EXPECT_EQ(keys->NumberItemFound(), 1);
    EXPECT_FALSE(keys->checkMark->activeSelf());
    EXPECT_NEAR(Hud().imageActive->fillAmount, 1.f / 3, 1e-5);

    FindItem(*ItemOfKind("2"));
    h.StepSeconds(1.0);
    EXPECT_FALSE(keys->number->sceneObject().activeSelf());
    EXPECT_TRUE(keys->checkMark->activeSelf());
    EXPECT_EQ(Hud().foundTxt->text, "2/3");
}

TEST_F(GameHudTest, TwelveItemsInFiveKindsShowTwelveToFindOnFiveCards) {
    AddLevel("3", ManyItems(12, 5));
    StartGame();
    EXPECT_EQ(Hud().foundTxt->text, "0/12");
    EXPECT_EQ(Hud().totalItem, 12);
    EXPECT_EQ(Cards().size(), 5u);
    EXPECT_EQ(Hud().itemGroup->ChildCount(), 5u);
    EXPECT_EQ(Hud().foundItemText->GetValue(), "12 hidden items");
    // Creation order in the list; the screen order is shuffled, each card on its own place.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Cards()[size_t(i)]->data->id, std::to_string(i + 1));
    std::set<int> places;
    for (auto* c : Cards()) places.insert(Hud().GetCurrentIndex(*c));
    EXPECT_EQ(places.size(), 5u);
    // The strip starts at its first card: 5 × 220 + 4 × 20 wide in a 1020 window.
    EXPECT_FLOAT_EQ(Hud().itemGroup->GetComponent<RectTransform>()->anchoredPosition().x,
                    (1180.f - 1020) / 2);
}

TEST_F(GameHudTest, ACardAtTheStripsEdgeScrollsFirstAndOneExactlyOnTheLineTakesTheStarAtOnce) {
    AddLevel("3", ManyItems(10, 5));
    StartGame();
    auto cardAt = [&](int place) {
        for (auto* c : Cards())
            if (Hud().GetCurrentIndex(*c) == place) return c;
        return static_cast<CollectableItemUi*>(nullptr);
    };
    auto* group = Hud().itemGroup->GetComponent<RectTransform>();
    // The first card's centre is exactly 110 inside the left edge: no scrolling.
    CollectableItemUi* first = cardAt(0);
    FindItem(*ItemOfKind(first->data->id));
    const float before = group->anchoredPosition().x;
    EXPECT_GE(ActiveStars(), 0);
    h.StepSeconds(1.1);
    EXPECT_FLOAT_EQ(group->anchoredPosition().x, before);
    EXPECT_EQ(first->number->text, "1/2");

    // The last card lies beyond the right edge: the strip scrolls for 0.2 s, then the star flies.
    CollectableItemUi* last = cardAt(4);
    game::CollectableItem* item = ItemOfKind(last->data->id);
    for (int i = 0; i < 10; ++i) {
        const Vec2 at = ScreenOf(item->transform().position());
        if (at.x > 80 && at.x < 460 && at.y > 250 && at.y < 880) break;
        Drag(at, {270, 560});
    }
    h.StepSeconds(0.5);
    const int starsBefore = ActiveStars();
    Tap(ScreenOf(item->transform().position()));
    EXPECT_EQ(ActiveStars(), starsBefore);  // no star while the strip moves
    h.StepSeconds(0.1);
    EXPECT_EQ(ActiveStars(), starsBefore);
    EXPECT_LT(group->anchoredPosition().x, (1180.f - 1020) / 2);
    h.StepSeconds(0.15);
    EXPECT_FLOAT_EQ(group->anchoredPosition().x, -(1180.f - 1020) / 2);  // as far as it goes
    EXPECT_EQ(ActiveStars(), starsBefore + 1);
    h.StepSeconds(1.0);
    EXPECT_EQ(last->number->text, "1/2");
}

TEST_F(GameHudTest, ANewPlayersFirstHintUsesTheOneInStockAndTheButtonThenOffersTheVideo) {
    AddLevel("3", SmallLevel());
    StartGame();
    ASSERT_TRUE(Hud().hintButton->activeInHierarchy());
    EXPECT_TRUE(Hud().hintNumber->sceneObject().activeSelf());
    EXPECT_EQ(Hud().hintAdsTxt->text, "Get 4 hints");
    ASSERT_EQ(video.Of("attribution").size(), 1u);
    EXPECT_EQ(video.Of("attribution")[0].name, "HintImpression");

    TapControl(*Hud().hintButton);
    EXPECT_EQ(h.store->GetInt("hint_qty", -1), 0);
    EXPECT_TRUE(View()->hintItem);
    EXPECT_EQ(View()->hintItem.get(), Items()[0]);
    EXPECT_TRUE(Hud().hintVideoIcon->sceneObject().activeSelf());
    EXPECT_FALSE(Hud().hintNumber->sceneObject().activeSelf());
    EXPECT_TRUE(Hud().hintAdsTxt->sceneObject().activeSelf());
    EXPECT_EQ(video.shown, 0);
}

TEST_F(GameHudTest, AWatchedVideoAddsThreeHintsAndShowsOneAtOnce) {
    AddLevel("3", SmallLevel());
    h.store->SetInt("hint_qty", 0);
    StartGame();
    TapControl(*Hud().hintButton);
    EXPECT_EQ(video.shown, 1);
    EXPECT_EQ(h.store->GetInt("hint_qty", -1), 3);
    EXPECT_TRUE(View()->hintItem);
    EXPECT_EQ(Hud().hintNumber->sceneObject().GetComponentInChildren<ui::Label>()->text, "3");
    auto sent = video.Of("attribution");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].name, "HintClicked ");
    EXPECT_EQ(sent[2].name, "HintWatched");

    // A video closed early grants nothing.
    h.store->SetInt("hint_qty", 0);
    video.watch = false;
    TapControl(*Hud().hintButton);
    EXPECT_EQ(h.store->GetInt("hint_qty", -1), 0);
}

TEST_F(GameHudTest, AHintAfterTheLastFindKeepsTheCount) {
    content::LevelContent one = SmallLevel();
    one.items.resize(1);
    one.itemSprites.resize(1);
    one.shadowSprites.resize(1);
    AddLevel("3", one);
    h.store->SetInt("hint_qty", 2);
    StartGame();
    FindItem(*Items()[0]);
    ASSERT_TRUE(View()->IsComplete);
    TapControl(*Hud().hintButton);
    EXPECT_EQ(h.store->GetInt("hint_qty", -1), 2);
}

// The zoom of a hint: k = 150 / (s × m) sets both the target scale (kept within 1 and the limit)
// and the time, 0.15 × min(max(k, 1/k), 10).
TEST_F(GameHudTest, TheHintZoomsWithinItsLimitsForATimeSetByTheZoomFactor) {
    AddLevel("3", SmallLevel());
    h.store->SetInt("hint_qty", 10);
    StartGame();
    // The cases set scales below the fitted painting, which zooming out alone never reaches.
    View()->pinchZoom->minScale = 0;
    struct Case {
        float k, limit, seconds, scale;  // scale < 0: s × k
    } cases[] = {
        {2, 100, 0.3f, -1}, {0.5f, 100, 0.3f, -1}, {20, 100, 1.5f, -1}, {20, 1.5f, 1.5f, 1.5f}};
    const float m = Items()[0]->maxWidth();
    ASSERT_GT(m, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const float s = 150 / (c.k * m);
        View()->scaleLimit = c.limit;
        View()->transform().SetLocalScale(Vec3(s));
        TapControl(*Hud().hintButton);
        ASSERT_TRUE(View()->GetTween("hint_zoom"));
        const int64_t start = h.engine.time().frameCount;
        ASSERT_TRUE(h.StepUntil([&] { return !View()->GetTween("hint_zoom"); }, 200));
        const float took = float(h.engine.time().frameCount - start) / 60;
        EXPECT_NEAR(took, c.seconds, 2.5f / 60);
        const float want = c.scale > 0 ? c.scale : std::clamp(s * c.k, 1.f, c.limit);
        EXPECT_NEAR(View()->transform().localScale().x, want, 1e-3 * want);
        h.StepSeconds(0.2);
    }
    // An item already big on screen shrinks the painting, but never below 1.
    View()->scaleLimit = 100;
    View()->transform().SetLocalScale(Vec3(600 / m));
    TapControl(*Hud().hintButton);
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(View()->transform().localScale().x, 150 / m < 1 ? 1.f : 150 / m);
}

TEST_F(GameHudTest, BackFromTheCollectionTheCounterGoesOnFromTheItemsAlreadyFound) {
    AddLevel("1", SmallLevel());
    AddLevel("2", SmallLevel());
    AddLevel("3", SmallLevel());
    list->levelDatas[0]->Completed();
    list->levelDatas[1]->Completed();
    StartGame();
    ASSERT_TRUE(Hud().buttonCollection->sceneObject().activeInHierarchy());
    FindItem(*Items()[0]);
    TapControl(Hud().buttonCollection->sceneObject());
    ASSERT_FALSE(Hud().sceneObject().activeSelf());
    ASSERT_TRUE(registry->levelCollection->sceneObject().activeSelf());
    EXPECT_FALSE(IndicatorManager::instance->root->activeSelf());
    TapControl(registry->levelCollection->buttonBack->sceneObject());
    EXPECT_TRUE(Hud().sceneObject().activeSelf());
    EXPECT_TRUE(IndicatorManager::instance->root->activeSelf());
    EXPECT_EQ(Hud().foundedItemCount(), 1);
    EXPECT_EQ(Hud().foundTxt->text, "1/3");
}

TEST_F(GameHudTest, TheFirstLevelsHideTheHintButtonAndShowTheGuide) {
    AddLevel("1", SmallLevel());
    StartGame();
    EXPECT_FALSE(Hud().hintButton->activeSelf());
    EXPECT_TRUE(Hud().levelTutorialNode->sceneObject().activeSelf());
    EXPECT_FALSE(Hud().buttonCollection->sceneObject().activeSelf());
    EXPECT_EQ(Hud().levelText->GetValue(), "Level 1");
}

TEST_F(GameHudTest, ScreenshotsOfTheHudMidLevelAndOfAHintInFlight) {
    if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device here";
    AddLevel("1", SmallLevel());
    AddLevel("2", SmallLevel());
    AddLevel("3", ManyItems(12, 5));
    list->levelDatas[0]->Completed();
    list->levelDatas[1]->Completed();
    StartGame();
    FindItem(*Items()[0]);
    FindItem(*Items()[5]);
    h.StepSeconds(1.2);
    render::Image f = Shot("hud_mid_level");
    // Two of twelve found: the bar under the title is yellow at its start, cream at its end.
    SceneObject& bar = Hud().levelProgress->sceneObject();
    const Color start = ColourIn(f, bar, 0.05f), end = ColourIn(f, bar, 0.9f);
    EXPECT_NEAR(start.r, kit::palette::kSunshine.r, 0.05f);
    EXPECT_NEAR(start.b, kit::palette::kSunshine.b, 0.08f);
    EXPECT_NEAR(end.b, kit::palette::kCream.b, 0.05f);
    EXPECT_GT(DarkPixelsIn(f, Hud().foundTxt->sceneObject()), 20) << "the 2/12 counter";

    TapControl(*Hud().hintButton);
    h.StepSeconds(0.15);
    f = Shot("hint_in_flight");
    // The last hint is used: the button offers the video, its text readable under it.
    ASSERT_TRUE(Hud().hintAdsTxt->sceneObject().activeInHierarchy());
    EXPECT_GT(DarkPixelsIn(f, Hud().hintAdsTxt->sceneObject()), 40) << "\"Get 4 hints\"";

    // Pan the hinted item away: the arrow shows at the edge, a coral disc.
    h.StepSeconds(1.0);
    Drag({270, 500}, {20, 200});
    Drag({270, 500}, {20, 200});
    h.StepSeconds(0.3);
    f = Shot("hint_edge_arrow");
    Indicator* arrow = IndicatorManager::instance->indicator.get();
    ASSERT_TRUE(arrow && arrow->sceneObject().activeInHierarchy());
    EXPECT_GT(PixelsLike(f, arrow->sceneObject(), kit::palette::kCoral), 200);
}

// With the colour-blind marks switched on (at once, mid-level), a finished card wears a frame, the
// bar a bead at its fill's end and the hint button an ink ring: all show in a grey-scale picture,
// where the bar's and the button's yellow are close to the cream's grey. Unfinished cards do not
// change; switched off, the marks go.
TEST_F(GameHudTest, ColourBlindMarksShowFinishedCardsAndTheBarsEndInGreyScale) {
    if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device here";
    ComfortManager* comfort = h.Make("ComfortManager")->AddComponent<ComfortManager>();
    AddLevel("3", SmallLevel());
    StartGame();
    ASSERT_EQ(Cards().size(), 2u);
    CollectableItemUi* apple = Cards()[0]->data->id == "1" ? Cards()[0] : Cards()[1];
    CollectableItemUi* keys = apple == Cards()[0] ? Cards()[1] : Cards()[0];
    FindItem(*ItemOfKind("1"));
    h.StepSeconds(1.2);
    ASSERT_TRUE(apple->checkMark->activeSelf());
    ASSERT_TRUE(apple->foundMark && keys->foundMark);
    const render::Image plain = Grey(Shot("hud_marks_off"));
    EXPECT_FALSE(apple->foundMark->mark->activeSelf()) << "marks off: the plain card";

    comfort->SetShapeMarks(true);
    const render::Image f = Shot("hud_marks");
    const render::Image marked = Grey(f);
    EXPECT_TRUE(render::WritePng(
        marked, std::string(hc::testing::BinaryDir()) + "/screens/hud_marks_grey.png"));
    SceneObject* appleTile = apple->sceneObject().FindChild("Tile");
    SceneObject* keysTile = keys->sceneObject().FindChild("Tile");
    ASSERT_TRUE(appleTile && keysTile);
    EXPECT_GT(FrameDifference(plain, marked, *appleTile), 0.05f) << "the finished card's frame";
    EXPECT_LT(FrameDifference(plain, marked, *keysTile), 0.005f) << "an unfinished card as it was";
    ASSERT_TRUE(Hud().hintButton->activeInHierarchy());
    EXPECT_GT(FrameDifference(plain, marked, *Hud().hintButton), 0.04f) << "the hint's ink ring";
    // The bead stands where a third of the bar is filled, an ink ring that grey scale keeps.
    SceneObject* bead = Hud().sceneObject().FindChild("ProgressTrack/FillMark");
    ASSERT_TRUE(bead);
    EXPECT_GT(DarkPixelsIn(marked, *bead), 80);
    EXPECT_GT(FrameDifference(plain, marked, *bead), 0.2f);
    SceneObject& bar = Hud().levelProgress->sceneObject();
    const auto track = bar.GetComponent<RectTransform>()->GetWorldCorners();
    const float third = track[0].x + (track[2].x - track[0].x) / 3;
    EXPECT_NEAR(PixelOf(*bead).x, third, 2.f);

    comfort->SetShapeMarks(false);
    const render::Image off = Grey(Shot("hud_marks_off_again"));
    EXPECT_LT(FrameDifference(plain, off, *appleTile), 0.005f) << "off again at once";
    EXPECT_LT(FrameDifference(plain, off, *bead), 0.005f);
}

}  // namespace
