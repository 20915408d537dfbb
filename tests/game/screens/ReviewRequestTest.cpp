// The review request after every fifth level, in the shipped play scene: on the desktop it
// offers the game's own rating popup, once a run, and never once the player pressed Rate now.
#include <gtest/gtest.h>

#include "engine/services/PlatformBridge.h"
#include "game/app/ApplicationManager.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

content::LevelContent OneItem() {
    content::LevelContent l = SmallLevel();
    l.items.resize(1);
    l.itemSprites.resize(1);  // the one item's kind only
    l.shadowSprites.resize(1);
    return l;
}

class ReviewRequestTest : public HudTest {
public:
    void StartWithLevels(std::initializer_list<const char*> names) {
        for (const char* n : names) AddLevel(n, OneItem());
        StartGame();
        BuildApplicationManager(*Driver());
        h.Step();
    }
    bool RatingShown() { return registry->popupRate->sceneObject().activeInHierarchy(); }
    // Finds the level's item and waits for the win screen; whether the rating popup came.
    bool CompleteLevel(size_t index) {
        Hud().Deactivate();
        WinScreen().Deactivate();
        Driver()->LoadLevel(list->levelDatas[index]);
        EXPECT_TRUE(WaitForLoad());
        h.Step(2);
        FindItem(*Items()[0]);
        EXPECT_TRUE(View()->IsComplete);
        h.StepSeconds(LevelView::kWinZoomDelay + LevelView::kWinZoomDuration + 0.1);
        const bool shown = RatingShown();
        h.StepSeconds(1);
        registry->popupRate->Deactivate();
        return shown;
    }
};

TEST_F(ReviewRequestTest, LevelTenAsksForAReviewAndLevelElevenDoesNot) {
    StartWithLevels({"11", "10"});
    EXPECT_FALSE(CompleteLevel(0));
    EXPECT_TRUE(CompleteLevel(1));
}

TEST_F(ReviewRequestTest, TheRatingPopupIsOfferedOnceARun) {
    StartWithLevels({"5", "10", "15"});
    EXPECT_TRUE(CompleteLevel(0));
    EXPECT_FALSE(CompleteLevel(1));
    EXPECT_FALSE(CompleteLevel(2));
}

TEST_F(ReviewRequestTest, AfterRateNowTheReviewRequestOffersNothing) {
    StartWithLevels({"3", "10"});
    registry->ShowPopupRate();
    h.Step();
    SceneObject* rate = registry->popupRate->sceneObject().FindChild("Card/Rate");
    ASSERT_NE(rate, nullptr);
    Engine::Current().Service<PlatformBridge>().SetOpener("/bin/true");
    TapControl(*rate);
    EXPECT_EQ(h.store->GetInt("IsRateClicked", 0), 1);
    EXPECT_FALSE(RatingShown());
    EXPECT_FALSE(CompleteLevel(1));
}

}  // namespace
