// The compass through simulated fingers in the shipped play scene, on the fixed game clock: the
// recharge counts MM:SS down from 00:24, a press points at the first item still to be found for
// 19 s, any find ends the pointer and starts the minute's recharge, and the pointer turns
// towards the item or shows its arrival mark, upright, within 110 world units of its origin.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Autoplay.h"
#include "game/level/IndicatorCompass.h"
#include "game/level/IndicatorDir.h"
#include "game/screens/BtnCompass.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class CompassTest : public HudTest {
public:
    BtnCompass& Compass() { return *Hud().btnCompass->GetComponent<BtnCompass>(); }
    IndicatorCompass& Pointer() { return *IndicatorManager::instance->indicatorCompass; }
    bool PointerShown() { return Pointer().sceneObject().activeInHierarchy(); }
    bool Shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
    void Press() { TapControl(Compass().img->sceneObject()); }
    // Steps in quarter seconds for `seconds`, noting each new text of `label` while it shows.
    std::vector<std::string> Watch(ui::Label& label, double seconds) {
        std::vector<std::string> seen;
        for (double t = 0; t < seconds; t += 0.25) {
            if (label.sceneObject().activeInHierarchy() &&
                (seen.empty() || seen.back() != label.text))
                seen.push_back(label.text);
            h.StepSeconds(0.25);
        }
        return seen;
    }
    void WaitUntilUsable() {
        ASSERT_TRUE(h.StepUntil([&] { return Compass().currentCooldown == 0; }, 60 * 30));
        h.Step();
    }
    // Puts the item `offset` world units from the origin point (the origin is that far from it).
    void ItemAt(game::CollectableItem& item, Vec2 offset) {
        const Vec3 o = IndicatorDir::Instance()->OriginPoint();
        const Vec3 p = item.transform().position();
        item.transform().SetPosition({o.x - offset.x, o.y - offset.y, p.z});
    }
};

TEST_F(CompassTest, TheRechargeCountsDownFrom24AtLevelStartThenTheButtonTurnsOpaque) {
    AddLevel("3", SmallLevel());
    StartGame();
    BtnCompass& c = Compass();
    ASSERT_TRUE(c.sceneObject().activeInHierarchy());
    EXPECT_TRUE(Shown(c.boxDesc));
    EXPECT_FLOAT_EQ(c.img->color.a, 0.65f);
    std::vector<std::string> want;
    for (int s = 24; s >= 0; --s) want.push_back(BtnCompass::CooldownText(s));
    // The two frames after the load already passed, inside the first second.
    const std::vector<std::string> seen = Watch(*c.textDesc, 25);
    EXPECT_EQ(seen, std::vector<std::string>(want.begin(), want.end() - 1));
    EXPECT_EQ(c.textDesc->text, "00:00");
    EXPECT_FALSE(Shown(c.boxDesc));
    EXPECT_FLOAT_EQ(c.img->color.a, 1.f);
    EXPECT_FLOAT_EQ(c.icon->color.a, 1.f);
}

TEST_F(CompassTest, APressPointsFor19SecondsThenTheMinutesRechargeBegins) {
    AddLevel("3", SmallLevel());
    StartGame();
    Press();  // recharging: nothing
    EXPECT_FALSE(PointerShown());
    EXPECT_FALSE(Compass().onCompassActive);
    WaitUntilUsable();

    Press();
    EXPECT_TRUE(PointerShown());
    EXPECT_EQ(View()->compassItem.get(), Items()[0]);  // the first item not yet found
    EXPECT_TRUE(Shown(Compass().countdownBox));
    EXPECT_EQ(Compass().countdownText->text, "19");
    h.StepSeconds(3);
    Press();  // pointing: nothing, the count goes on
    EXPECT_EQ(Compass().countdownText->text, "16");

    ASSERT_TRUE(h.StepUntil([&] { return !Compass().onCompassActive; }, 60 * 20));
    EXPECT_EQ(Compass().countdownText->text, "0");
    EXPECT_FALSE(PointerShown());
    EXPECT_FALSE(View()->compassItem);
    EXPECT_FALSE(Shown(Compass().countdownBox));
    EXPECT_TRUE(Shown(Compass().boxDesc));
    EXPECT_EQ(Compass().textDesc->text, "00:59");
    EXPECT_FLOAT_EQ(Compass().img->color.a, 0.65f);
    Press();
    EXPECT_FALSE(PointerShown());
    // Usable again 59 s later.
    h.StepSeconds(58.5);
    EXPECT_GT(Compass().currentCooldown, 0);
    h.StepSeconds(1);
    EXPECT_EQ(Compass().currentCooldown, 0);
}

TEST_F(CompassTest, AnyFindWhilePointingHidesThePointerAtOnceAndStartsTheMinutesRecharge) {
    AddLevel("3", SmallLevel());
    StartGame();
    WaitUntilUsable();
    Press();
    ASSERT_TRUE(PointerShown());
    game::CollectableItem* other = Items()[2];  // not the one pointed at
    ASSERT_NE(other, View()->compassItem.get());
    FindItem(*other);
    EXPECT_TRUE(other->IsFound());
    EXPECT_FALSE(PointerShown());
    EXPECT_FALSE(Compass().onCompassActive);
    EXPECT_FALSE(Shown(Compass().countdownBox));
    EXPECT_TRUE(Shown(Compass().boxDesc));
    EXPECT_EQ(Compass().textDesc->text, "00:59");
    // The countdown is gone for good: nothing hides or restarts later.
    h.StepSeconds(20);
    EXPECT_FALSE(Shown(Compass().countdownBox));
    EXPECT_EQ(Compass().textDesc->text, "00:39");
}

TEST_F(CompassTest, ThePointerTurnsTowardsTheItemAndShowsItsArrivalMarkUprightWithin110Units) {
    AddLevel("3", SmallLevel());
    StartGame();
    WaitUntilUsable();
    Press();
    game::CollectableItem& item = *View()->compassItem;
    IndicatorCompass& p = Pointer();
    struct Case {
        Vec2 offset;  // of the origin point from the item, in world units
        bool arrived;
    } cases[] = {{{0, 0}, true},     {{60, -80}, true},   {{0, 109}, true},    {{0, 111}, false},
                 {{-300, 0}, false}, {{200, 200}, false}, {{150, -400}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset.x << "," << c.offset.y);
        ItemAt(item, c.offset);
        h.Step();
        const Vec3 d = IndicatorDir::Instance()->GetDirection(item.transform().position());
        ASSERT_NEAR(std::hypot(d.x, d.y), glm::length(c.offset), 1.0);
        EXPECT_EQ(p.imagePass->activeSelf(), c.arrived);
        EXPECT_EQ(p.image->activeSelf(), !c.arrived);
        // The arrival mark stays upright however the pointer is turned.
        EXPECT_NEAR(p.imagePass->transform().eulerAngles().z, 0, 0.01);
        if (c.arrived) continue;
        // The arrow, drawn along the pointer's -x, points from the origin at the item.
        const float angle = p.transform().localEulerAngles().z * 3.14159265f / 180.f;
        const Vec2 arrow{-std::cos(angle), -std::sin(angle)};
        const Vec2 toItem = -glm::normalize(c.offset);
        EXPECT_NEAR(arrow.x, toItem.x, 1e-3);
        EXPECT_NEAR(arrow.y, toItem.y, 1e-3);
        // It stands on the origin point.
        const Vec2 at = IndicatorDir::Instance()->OriginPixel();
        EXPECT_NEAR(p.transform().position().x, at.x, 0.5);
        EXPECT_NEAR(p.transform().position().y, at.y, 0.5);
    }
}

TEST_F(CompassTest, EveryTurnOfThePointerReachesTheScreen) {
    AddLevel("3", SmallLevel());
    StartGame();
    WaitUntilUsable();
    Press();
    ASSERT_TRUE(PointerShown());
    // The item circles the pointer's origin; the arrow turns after it frame by frame.
    CollectableItem& item = *Items()[0];
    const Redraws r = WatchRedraws([&] { return Placement(*Pointer().image); }, 40,
                                   [&](int f) {
                                       const float a = 0.15f * float(f);
                                       ItemAt(item, Vec2(std::cos(a), std::sin(a)) * 400.f);
                                   });
    EXPECT_GT(r.changed, 30);
    EXPECT_EQ(r.missed, 0);
}

TEST_F(CompassTest, APressAfterEveryItemIsFoundRunsTheCountdownWithoutAPointer) {
    AddLevel("3", SmallLevel());
    StartGame();
    WaitUntilUsable();
    for (auto* item : Items()) FindItem(*item);
    ASSERT_TRUE(View()->IsComplete);
    ASSERT_TRUE(Compass().sceneObject().activeInHierarchy());  // until the win screen opens
    Press();
    EXPECT_TRUE(Compass().onCompassActive);
    EXPECT_TRUE(Shown(Compass().countdownBox));
    EXPECT_EQ(Compass().countdownText->text, "19");
    EXPECT_FALSE(View()->compassItem);
    EXPECT_FALSE(PointerShown());
}

TEST_F(CompassTest, ShowingTheHudAgainStartsANewRechargeAndTheFirstTwoLevelsHaveNoCompass) {
    AddLevel("1", SmallLevel());
    AddLevel("3", SmallLevel());
    StartGame();
    EXPECT_FALSE(Hud().btnCompass->activeSelf());
    Hud().Deactivate();  // as the win screen or the level collection does
    Driver()->LoadLevel(list->levelDatas[1]);
    ASSERT_TRUE(WaitForLoad());
    h.Step(2);
    ASSERT_TRUE(Hud().btnCompass->activeInHierarchy());
    WaitUntilUsable();
    Press();
    ASSERT_TRUE(PointerShown());
    // Away to the level collection and back: the routines stopped, a new 25-s recharge runs.
    Hud().Deactivate();
    h.StepSeconds(5);
    Hud().Activate();
    h.Step();
    EXPECT_EQ(Compass().textDesc->text, "00:24");
    EXPECT_TRUE(Compass().onCompassActive);  // the pointer still shows, until a find
    FindItem(*Items()[1]);
    EXPECT_FALSE(PointerShown());
    EXPECT_FALSE(Compass().onCompassActive);
    EXPECT_EQ(Compass().textDesc->text, "00:59");
}

TEST_F(CompassTest, TheAutoplayerPressesTheCompassWheneverUsableAndTakesTheItemItPointsAtNext) {
    AddLevel("3", ManyItems(40, 5));
    StartGame();
    StartAutoplay(h.engine, {1, 900, false});
    int presses = 0, takenAsPointed = 0, foundBefore = 0;
    bool pointing = false;
    Ref<game::CollectableItem> pointed;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            if (Compass().onCompassActive && !pointing && View()->compassItem) {
                ++presses;
                pointed = View()->compassItem;
                foundBefore = View()->GetFoundedItemCount();
            }
            if (pointed && View()->GetFoundedItemCount() > foundBefore) {
                if (pointed->IsFound()) ++takenAsPointed;
                pointed = nullptr;
            }
            pointing = Compass().onCompassActive;
            return AutoplayFinished();
        },
        60 * 60 * 10));
    EXPECT_EQ(AutoplayExitCode(), 0);
    EXPECT_GE(presses, 1);
    EXPECT_EQ(takenAsPointed, presses);
}

TEST(CompassText, MinutesAndSecondsWithALeadingZeroBelowTenMinutes) {
    const std::pair<int, const char*> cases[] = {{24, "00:24"},  {5, "00:05"},   {59, "00:59"},
                                                 {0, "00:00"},   {60, "01:00"},  {61, "01:01"},
                                                 {599, "09:59"}, {600, "10:00"}, {3725, "62:05"}};
    for (auto [seconds, text] : cases)
        EXPECT_EQ(BtnCompass::CooldownText(seconds), text) << seconds;
}

}  // namespace
