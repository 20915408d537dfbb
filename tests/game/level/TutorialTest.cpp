// The first levels' guides in the shipped play scene, through simulated fingers: the first-play
// guide overlay stays until the first find ever (stored), and the guided first level locks zoom
// and the second item until its first find, pops in the zoom guide, and moves on to the second
// item only once the painting is zoomed in beyond 3.5. Level 5 holds its second item back until
// its guide lets it go.
#include <gtest/gtest.h>

#include "game/level/Tutorial.h"
#include "game/level/Tutorial1.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

// The small level with the guide on its first two items.
content::LevelContent GuidedLevel() {
    content::LevelContent l = SmallLevel();
    content::TutorialGuide g;
    g.firstItem = 0;
    g.secondItem = 1;
    g.handClick = "emoji/1f446.svg";
    g.handZoom = "emoji/1f90f.svg";
    g.zoomText = "Pinch to zoom in!";
    g.step2Text = "Some things are tiny. Zoom in to find them!";
    l.tutorial = g;
    return l;
}

class TutorialTest : public HudTest {
public:
    SceneObject* Guide() { return registry->sceneObject().FindChild("TutorialGuide"); }
    Tutorial1& Guided() {
        auto* t = View()->sceneObject().GetComponentInChildren<Tutorial1>(true);
        EXPECT_NE(t, nullptr);
        return *t;
    }
    static bool Shown(const Ref<Node>& n) { return n && n->sceneObject().activeInHierarchy(); }
    float Zoom() { return View()->transform().localScale().x; }
};

TEST_F(TutorialTest, TheGuideOverlayStaysUntilTheFirstFindEverAndNeverShowsAgain) {
    AddLevel("3", SmallLevel());
    StartGame();
    ASSERT_NE(Guide(), nullptr);
    EXPECT_TRUE(Guide()->activeInHierarchy());
    EXPECT_EQ(h.store->GetInt("isTutorialComplete", 0), 0);
    h.StepSeconds(5);
    EXPECT_TRUE(Guide()->activeInHierarchy());  // it does not time out
    struct Counter {
        int raised = 0;
        void On() { ++raised; }
    } counter;
    Connection c = Events::TutorialComplete.Add(&counter, &Counter::On);
    FindItem(*Items()[0]);
    EXPECT_EQ(h.store->GetInt("isTutorialComplete", 0), 1);
    EXPECT_FALSE(Guide()->activeInHierarchy());
    EXPECT_TRUE(Tutorial::IsComplete());
    FindItem(*Items()[1]);
    EXPECT_EQ(counter.raised, 1);  // only the first find ever completes it
}

TEST_F(TutorialTest, ASecondRunHidesTheGuideOnItsFirstFrame) {
    h.store->SetInt("isTutorialComplete", 1);
    AddLevel("3", SmallLevel());
    StartGame();
    ASSERT_NE(Guide(), nullptr);
    EXPECT_FALSE(Guide()->activeInHierarchy());
    // Anything but 1 reads as not complete; false never clears it.
    Tutorial::SetComplete(false);
    EXPECT_EQ(h.store->GetInt("isTutorialComplete", 0), 1);
}

TEST_F(TutorialTest, TheFirstLevelLocksZoomAndTheSecondItemUntilTheFirstFind) {
    AddLevel("1", GuidedLevel());
    StartGame();
    Tutorial1& t = Guided();
    game::CollectableItem* first = Items()[0];
    game::CollectableItem* second = Items()[1];
    EXPECT_TRUE(Shown(t.handClickTut));
    EXPECT_FALSE(Shown(t.zoomTut));
    EXPECT_FALSE(View()->CanZoom);
    EXPECT_FALSE(View()->pinchZoom->enabled());

    const float before = Zoom();
    TapAlone(ScreenOf(second->transform().position()));
    EXPECT_FALSE(second->IsFound());
    Pinch({270, 500}, 2.5f, 20);
    EXPECT_FLOAT_EQ(Zoom(), before);
    const Vec2 at = ScreenOf(first->transform().position()) + Vec2(60, 60);
    Tap(at);
    h.Step(2);
    Tap(at);  // a double tap
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(Zoom(), before);

    FindItem(*first);
    EXPECT_TRUE(View()->CanZoom);
    EXPECT_TRUE(View()->pinchZoom->enabled());
    EXPECT_FALSE(Shown(t.handClickTut));
    EXPECT_TRUE(second->selectable()->enabled());
}

TEST_F(TutorialTest, TheZoomGuideStartsAt30WaitsASecondShrinksTo3AndThenThePinchingHandShows) {
    AddLevel("1", GuidedLevel());
    StartGame();
    Tutorial1& t = Guided();
    ASSERT_TRUE(t.zoomTut && t.handZoomTut && t.step2 && t.hand2);
    t.firstItem->OnFound(*t.firstItem->selectable());
    auto scale = [&] { return t.zoomTut->transform().localScale().x; };
    EXPECT_TRUE(Shown(t.zoomTut));
    EXPECT_FLOAT_EQ(scale(), 30);
    h.StepSeconds(0.95);
    EXPECT_FLOAT_EQ(scale(), 30);
    EXPECT_FALSE(Shown(t.handZoomTut));
    h.StepSeconds(0.3);
    EXPECT_LT(scale(), 30);
    EXPECT_GT(scale(), 3);
    EXPECT_FALSE(Shown(t.handZoomTut));
    h.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(scale(), 3);
    EXPECT_TRUE(Shown(t.handZoomTut));
    EXPECT_TRUE(Shown(t.step2));
}

TEST_F(TutorialTest, ZoomingInBeyond35MovesTheGuideOnToTheSecondItem) {
    AddLevel("1", GuidedLevel());
    StartGame();
    Tutorial1& t = Guided();
    FindItem(*t.firstItem);
    h.StepSeconds(2);
    // Exactly 3.5 is not enough.
    View()->transform().SetLocalScale({3.5f, 3.5f, 3.5f});
    h.Step(3);
    EXPECT_TRUE(Shown(t.step2));
    EXPECT_FALSE(Shown(t.hand2));
    // A real pinch takes it past.
    Pinch({270, 500}, 1.6f, 20);
    ASSERT_GT(Zoom(), 3.5f);
    h.Step();
    EXPECT_FALSE(Shown(t.step2));
    EXPECT_TRUE(Shown(t.hand2));
    EXPECT_TRUE(View()->pinchZoom->enabled());
    FindItem(*t.secondItem);
    EXPECT_TRUE(t.secondItem->IsFound());
    EXPECT_FALSE(Shown(t.hand2));
}

TEST_F(TutorialTest, FindingTheSecondItemBeforeZoomingInEndsTheGuideAtOnce) {
    AddLevel("1", GuidedLevel());
    StartGame();
    Tutorial1& t = Guided();
    FindItem(*t.firstItem);
    FindItem(*t.secondItem);
    ASSERT_TRUE(t.secondItem->IsFound());
    EXPECT_FALSE(Shown(t.step2));
    EXPECT_FALSE(Shown(t.hand2));
    View()->transform().SetLocalScale({4, 4, 4});
    h.Step(3);
    EXPECT_FALSE(Shown(t.hand2));
}

TEST_F(TutorialTest, LevelFiveHoldsItsSecondItemBackUntilItsGuideLetsItGoAndStaysWinnable) {
    AddLevel("5", GuidedLevel());
    StartGame();
    game::CollectableItem* second = Items()[1];
    EXPECT_FALSE(second->selectable()->enabled());
    TapAlone(ScreenOf(second->transform().position()));
    EXPECT_FALSE(second->IsFound());
    h.StepSeconds(1);  // that tap was a miss, which blocks finding for a second
    FindItem(*Items()[0]);
    ASSERT_TRUE(Items()[0]->IsFound());
    EXPECT_TRUE(second->selectable()->enabled());
    FindItem(*second);
    FindItem(*Items()[2]);
    EXPECT_TRUE(View()->IsComplete);
}

TEST_F(TutorialTest, TheGuidesOnScreenPiecesGoWithTheirLevel) {
    AddLevel("1", GuidedLevel());
    AddLevel("2", SmallLevel());
    StartGame();
    auto tutorialCanvases = [&] {
        int n = 0;
        for (ui::Canvas* c : h.engine.FindObjectsOfType<ui::Canvas>(true))
            if (c->sceneObject().name() == "Canvas Tutorial") ++n;
        return n;
    };
    EXPECT_EQ(tutorialCanvases(), 1);
    Driver()->LoadLevel(list->levelDatas[1]);
    ASSERT_TRUE(WaitForLoad());
    h.Step(2);
    EXPECT_EQ(tutorialCanvases(), 0);
    // A replay of the first level runs the guide again.
    Driver()->LoadLevel(list->levelDatas[0]);
    ASSERT_TRUE(WaitForLoad());
    h.Step(2);
    EXPECT_EQ(tutorialCanvases(), 1);
    EXPECT_TRUE(Shown(Guided().handClickTut));
    EXPECT_FALSE(Items()[1]->selectable()->enabled());
}

// Redraw on change: the guide's moving pieces are changes the render service draws.
TEST_F(TutorialTest, TheHandsBobTheBannersLeavingAndTheZoomGuidesShrinkAllReachTheScreen) {
    AddLevel("1", GuidedLevel());
    StartGame();
    Tutorial1& t = Guided();
    ASSERT_TRUE(Shown(t.handClickTut) && t.zoomTut);
    SceneObject& picture = *t.handClickTut->sceneObject().children()[0];
    Redraws r = WatchRedraws([&] { return Placement(picture); }, 60);
    EXPECT_GT(r.changed, 50);
    EXPECT_EQ(r.missed, 0);
    // The first find: the banner goes, the zoom guide waits a second and shrinks.
    ASSERT_NE(Guide(), nullptr);
    t.firstItem->OnFound(*t.firstItem->selectable());
    r = WatchRedraws(
        [&] {
            std::vector<double> v = Placement(t.zoomTut->sceneObject());
            v.push_back(Guide()->activeInHierarchy());
            return v;
        },
        120);
    EXPECT_GT(r.changed, 10);
    EXPECT_EQ(r.missed, 0);
    EXPECT_FALSE(Guide()->activeInHierarchy());
    EXPECT_FLOAT_EQ(t.zoomTut->transform().localScale().x, 3);
}

// Under a popup (here the first-play "How to play" overlay) the guide's hand holds still, so the
// screen comes to rest; once the popup is closed the hand bobs again.
TEST_F(TutorialTest, UnderAPopupTheGuideHandHoldsStillAndTheScreenRests) {
    AddLevel("1", GuidedLevel());
    StartGame();
    Tutorial1& t = Guided();
    ASSERT_TRUE(Shown(t.handClickTut));
    SceneObject& picture = *t.handClickTut->sceneObject().children()[0];
    registry->tutorial->SetActive(true);
    h.StepSeconds(5);  // the level's opening moves are over
    const std::vector<double> held = Placement(picture);
    RenderService& rs = h.engine.Service<RenderService>();
    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
        h.Step();
        drawn += !rs.stats().lastSkipped;
    }
    EXPECT_EQ(Placement(picture), held);
    EXPECT_EQ(drawn, 0);
    registry->tutorial->SetActive(false);
    const Redraws r = WatchRedraws([&] { return Placement(picture); }, 60);
    EXPECT_GT(r.changed, 50);
    EXPECT_EQ(r.missed, 0);
}

// The first levels' rules keyed to their names and addresses, each against a level without it.
TEST_F(TutorialTest, OnlyTheFirstLevelPinchesAboutItsSecondItem) {
    for (const char* name : {"1", "3"}) {
        SCOPED_TRACE(name);
        AddLevel(name, SmallLevel());
    }
    StartGame();
    EXPECT_TRUE(View()->pinchZoom->fixedScreenCenter);
    EXPECT_EQ(View()->pinchZoom->fixedTransform.get(), &Items()[1]->sceneObject());
    Hud().Deactivate();
    Driver()->LoadLevel(list->levelDatas[1]);
    ASSERT_TRUE(WaitForLoad());
    h.Step(2);
    EXPECT_FALSE(View()->pinchZoom->fixedScreenCenter);
}

TEST_F(TutorialTest, OnlyTheSecondLevelShowsItsHandMarkersAfterSevenIdleSeconds) {
    const std::pair<const char*, bool> cases[] = {{"1", false}, {"2", true}, {"3", false}};
    for (auto [name, shows] : cases) AddLevel(name, SmallLevel());
    StartGame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        if (i > 0) {
            Hud().Deactivate();
            Driver()->LoadLevel(list->levelDatas[i]);
            ASSERT_TRUE(WaitForLoad());
            h.Step(2);
        }
        auto handsShown = [&] {
            return Driver()->hintHandClick->activeSelf() || Driver()->hintHandZoom->activeSelf();
        };
        h.StepSeconds(6.5);
        EXPECT_FALSE(handsShown());
        h.StepSeconds(1);
        EXPECT_EQ(handsShown(), cases[i].second);
        EXPECT_EQ(View()->hintItem.get() != nullptr, cases[i].second);
    }
}

TEST_F(TutorialTest, LevelFiveWithoutAGuideHoldsItsSecondItemBackFromTheStart) {
    AddLevel("5", SmallLevel());
    StartGame();
    // The rule holds for the list the driver built before the level's first frame.
    EXPECT_FALSE(Items()[1]->selectable()->enabled());
    EXPECT_TRUE(Items()[0]->selectable()->enabled());
    EXPECT_TRUE(Items()[2]->selectable()->enabled());
}

}  // namespace
