// The "searched here" trail: what counts as searched (zoom and time), that it starts empty with
// every level play, and that it is drawn, lightly, only while its switch is on.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "game/level/SearchedTrail.h"
#include "game/scenes/LoadingScene.h"
#include "game/services/ComfortManager.h"
#include "tests/game/level/LevelFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

TEST(SearchedTrailLookTest, OnlyCellsInViewAtZoomThreeForASecondInAllAreSearched) {
    Harness h;
    auto* trail = h.Make("trail")->AddComponent<SearchedTrail>();
    const Vec2 lo{-100, -100}, hi{100, 100};
    struct Step {
        float zoom, seconds;
        bool searched;  // the view's centre, after this step
    };
    // Zoom 2.9 never counts; 0.6 s and 0.6 s more at zoom 3 do, added up.
    for (Step s : {Step{2.9f, 5, false}, Step{3, 0.6f, false}, Step{3, 0.6f, true}}) {
        trail->Look(lo, hi, s.zoom, s.seconds);
        EXPECT_EQ(trail->Searched({0, 0}), s.searched) << s.zoom << " " << s.seconds;
    }
    EXPECT_TRUE(trail->Searched({95, -95})) << "a cell whose centre was in view";
    EXPECT_FALSE(trail->Searched({110, 0})) << "outside the view";
    EXPECT_FALSE(trail->Searched({-5000, 0})) << "outside the painting";
    // 8-unit cells of the 1024 square: 26 centres lie in each 200-unit side.
    EXPECT_EQ(trail->searchedCells(), 26 * 26);
    // A view partly outside the painting, reversed corners and broken values are all safe.
    trail->Look({2000, 2000}, {-2000, -2000}, 20, 2);
    EXPECT_EQ(trail->searchedCells(), SearchedTrail::kCells * SearchedTrail::kCells);
    trail->Look({NAN, 0}, {1, 1}, 20, 2);
}

class SearchedTrailTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::BuildPersistentManagers();
        AddLevel("1", SmallLevel());
        AddLevel("2", SmallLevel());
        StartPlay();
    }
    SearchedTrail* Trail() {
        LevelView* view = View();
        if (!view) return nullptr;
        SceneObject* fix = view->sceneObject().FindChild("fixScaleNode");
        SceneObject* painting = fix ? fix->FindChild("painting") : nullptr;
        SceneObject* o = painting ? painting->FindChild("searchedHere") : nullptr;
        return o ? o->GetComponent<SearchedTrail>() : nullptr;
    }
    // The painting point at the screen's centre, in the trail's units.
    Vec2 Centre() {
        const Vec3 w = Cam().ScreenToWorldPoint(Vec3(270, 480, 0));
        return Vec2(Trail()->transform().InverseTransformPoint(w));
    }
};

TEST_F(SearchedTrailTest, PinchedInForASecondTheViewIsSearchedAndTheNextPlayStartsAfresh) {
    ASSERT_TRUE(Trail());
    EXPECT_FALSE(ComfortManager::SearchedHere()) << "off by default";
    h.StepSeconds(3);
    EXPECT_EQ(Trail()->searchedCells(), 0) << "the fitted painting is not a close look";
    Pinch({270, 480}, 4, 20);
    const Vec2 centre = Centre();
    h.StepSeconds(0.7);
    EXPECT_FALSE(Trail()->Searched(centre));
    h.StepSeconds(0.5);
    EXPECT_TRUE(Trail()->Searched(centre)) << "a close look, even with the layer hidden";
    EXPECT_FALSE(Trail()->Searched({-500, -500})) << "the far corner was never in view";
    const int searched = Trail()->searchedCells();
    EXPECT_GT(searched, 100);
    EXPECT_LT(searched, SearchedTrail::kCells * SearchedTrail::kCells / 4);

    // Another level is a new play with an empty trail.
    ASSERT_TRUE(Driver());
    Driver()->LoadLevel(list->levelDatas[1]);
    ASSERT_TRUE(WaitForLoad());
    h.Step(2);
    ASSERT_TRUE(Trail());
    EXPECT_EQ(Trail()->searchedCells(), 0);
}

TEST_F(SearchedTrailTest, TheSwitchShowsTheWashAtOnceAndItOnlyLightensThePainting) {
    RenderService& rs = h.engine.Service<RenderService>();
    if (!rs.UseOffscreen(540, 960, 1)) GTEST_SKIP() << "no offscreen device here";
    Pinch({270, 480}, 4, 20);
    h.StepSeconds(1.5);
    ASSERT_GT(Trail()->searchedCells(), 0);
    rs.RenderFrame();
    const render::Image off = rs.LastFrame();

    ComfortManager::instance->SetSearchedHere(true);
    rs.RenderFrame();
    const render::Image on = rs.LastFrame();
    // Over the searched view (between the HUD's bars): a light screen of dots, lighter where it
    // shows and covering only a small share of the pixels, so items under it read as before.
    int dotted = 0, darker = 0, checked = 0;
    for (int y = 300; y < 700; ++y)
        for (int x = 60; x < 400; ++x) {
            const uint8_t* a = off.Pixel(x, y);
            const uint8_t* b = on.Pixel(x, y);
            const int before = a[0] + a[1] + a[2], after = b[0] + b[1] + b[2];
            dotted += after > before + 12;
            darker += after < before - 12;
            ++checked;
        }
    EXPECT_GT(dotted, checked / 50) << "the pattern shows over the searched view";
    EXPECT_LT(dotted, checked / 4) << "never more than lightly";
    EXPECT_EQ(darker, 0);

    ComfortManager::instance->SetSearchedHere(false);
    rs.RenderFrame();
    const render::Image again = rs.LastFrame();
    int changed = 0;
    for (size_t i = 0; i < off.rgba.size() && i < again.rgba.size(); ++i)
        changed += std::abs(int(off.rgba[i]) - int(again.rgba[i])) > 2;
    EXPECT_EQ(changed, 0) << "switched off at once";
}

}  // namespace
