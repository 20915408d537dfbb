// Playing a small level through simulated fingers: finds, completion and the win sequence,
// misses, double-tap zoom, pinch limits, camera bounds, loading, missions and play time.
#include <gtest/gtest.h>

#include "engine/fx/ScreenFader.h"
#include "engine/render/Render.h"
#include "game/framework/LocalStorage.h"
#include "game/level/FailClickedSpawner.h"
#include "game/services/SoundManager.h"
#include "tests/game/level/LevelFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class LevelPlayTest : public LevelTest {};

TEST_F(LevelPlayTest, TappingEveryItemCompletesTheLevelAndRunsTheWinSequence) {
    AddLevel("1", SmallLevel());
    StartPlay();
    ASSERT_EQ(View()->GetItemCount(), 3);
    EXPECT_EQ(View()->GetCollectableItemDatas()[1]->id, View()->GetCollectableItemDatas()[2]->id);
    EXPECT_EQ(View()->GetCollectableItemDatas()[2]->sprite, View()->itemSprites[1]);
    int found = 0, wins = 0;
    struct Listener : Object {
        int* n;
        void On(const CollectableItemData&) { ++*n; }
    } listener;
    listener.n = &found;
    auto foundConnection = Events::FoundItem.Add(&listener, &Listener::On);
    struct WinListener : Object {
        int* n;
        void On() { ++*n; }
    } winListener;
    winListener.n = &wins;
    auto winConnection = Events::Win.Add(&winListener, &WinListener::On);

    auto items = Items();
    for (auto* item : items) FindItem(*item);
    ASSERT_EQ(found, 3);
    EXPECT_TRUE(View()->IsComplete);
    EXPECT_EQ(h.store->GetInt("Level1_IsCompleted", 0), 1);
    EXPECT_EQ(h.store->GetInt("isTutorialComplete", 0), 1);
    for (auto* item : items) EXPECT_FALSE(item->sceneObject().activeSelf());

    // The last find happened during the last TapAlone, 0.4 s ago.
    const float fitted = View()->transform().localScale().x;
    h.StepSeconds(1.55);                                          // t = 1.95
    EXPECT_FLOAT_EQ(View()->transform().localScale().x, fitted);  // not yet zooming out
    h.StepSeconds(1.5);                                           // 3.45
    EXPECT_FALSE(View()->IsEndMoving);
    EXPECT_GT(View()->transform().localScale().x, 1.f);
    h.StepSeconds(0.1);  // 3.55: final framing
    EXPECT_NEAR(View()->transform().localScale().x, scene.camera->GetCameraHeight() / 1024, 1e-3);
    EXPECT_FALSE(View()->IsEndMoving);
    h.StepSeconds(0.1);  // 3.65
    EXPECT_TRUE(View()->IsEndMoving);
    EXPECT_EQ(wins, 0);
    EXPECT_TRUE(View()->CanZoom);
    h.StepSeconds(0.4);  // 4.05
    EXPECT_EQ(wins, 1);
    EXPECT_FALSE(View()->CanZoom);
    for (auto* item : items) EXPECT_TRUE(item->sceneObject().activeSelf());
    // Taps after completion leave no markers.
    TapAlone({30, 900});
    EXPECT_EQ(scene.driver->failClickedSpawner->ActiveCount(), 0);
    Events::FoundItem.Remove(&listener, &Listener::On);
    Events::Win.Remove(&winListener, &WinListener::On);
}

TEST_F(LevelPlayTest, AMissShowsOneMarkerAndBlocksFindsForASecond) {
    AddLevel("1", SmallLevel());
    StartPlay();
    auto* spawner = scene.driver->failClickedSpawner.get();
    game::CollectableItem* item = Items()[1];
    const Vec2 empty = ScreenOf(Vec3(-60, -300, 0));
    Tap(empty);
    ASSERT_EQ(spawner->ActiveCount(), 1);
    const Vec3 marker = spawner->xNodes[0]->transform().position();
    const Vec3 touched = Cam().ScreenToWorldPoint(Vec3(empty, 0));
    EXPECT_NEAR(marker.x, touched.x, 1);
    EXPECT_NEAR(marker.y, touched.y, 1);
    // Within the second (taps far apart, so no double tap): the item cannot be found, and a
    // second miss adds no marker and does not extend the block.
    h.StepSeconds(0.1);
    Tap(ScreenOf(item->transform().position()));
    EXPECT_FALSE(item->IsFound());
    EXPECT_TRUE(item->sceneObject().activeSelf());
    h.StepSeconds(0.1);
    Tap(ScreenOf(Vec3(100, 350, 0)));
    EXPECT_EQ(spawner->ActiveCount(), 1);
    EXPECT_EQ(spawner->xNodes.size(), 1u);
    h.StepSeconds(0.6);  // about 0.87 s after the miss
    EXPECT_FALSE(scene.driver->canTap);
    h.StepSeconds(0.2);
    EXPECT_TRUE(scene.driver->canTap);
    EXPECT_EQ(spawner->ActiveCount(), 0);  // the marker has drained away
    TapAlone(ScreenOf(item->transform().position()));
    EXPECT_TRUE(item->IsFound());
    // Ten misses over time reuse the one marker.
    for (int i = 0; i < 10; ++i) {
        TapAlone(ScreenOf(Vec3(-60, -300, 0)));
        h.StepSeconds(0.7);
    }
    EXPECT_EQ(spawner->xNodes.size(), 1u);
}

// Pixels of the miss ring's coral within `radius` of screen point `at` in the last frame.
int CoralPixelsNear(const render::Image& f, Vec2 at, int radius) {
    int n = 0;
    for (int y = int(at.y) - radius; y <= int(at.y) + radius; ++y)
        for (int x = int(at.x) - radius; x <= int(at.x) + radius; ++x) {
            if (x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
            const uint8_t* p = f.Pixel(x, f.height - 1 - y);  // rows run top-down
            if (p[0] > 220 && p[1] > 80 && p[1] < 140 && p[2] > 60 && p[2] < 125) ++n;
        }
    return n;
}

TEST_F(LevelPlayTest, AMissDrawsACoralRingAtTheTouchThatDrainsAwayInASecond) {
    AddLevel("1", SmallLevel());
    StartPlay();
    RenderService& render = h.engine.Service<RenderService>();
    if (!render.UseOffscreen(540, 960, 1)) GTEST_SKIP() << "no offscreen device here";
    h.Step();
    const Vec2 empty = ScreenOf(Vec3(-60, -300, 0));
    ASSERT_EQ(CoralPixelsNear(render.LastFrame(), empty, 60), 0) << "coral before any miss";
    Tap(empty);
    const int full = CoralPixelsNear(render.LastFrame(), empty, 60);
    EXPECT_GT(full, 400) << "the ring is drawn around the touch";
    // Away from the touch the frame has no ring.
    EXPECT_EQ(CoralPixelsNear(render.LastFrame(), empty + Vec2(160, 160), 40), 0);
    h.StepSeconds(0.5);
    const int half = CoralPixelsNear(render.LastFrame(), empty, 60);
    EXPECT_GT(half, full / 4);
    EXPECT_LT(half, full * 3 / 4) << "the ring's fill drains";
    h.StepSeconds(0.6);
    EXPECT_EQ(CoralPixelsNear(render.LastFrame(), empty, 60), 0) << "gone after a second";
}

// The clips started on the audio output, in order.
std::vector<std::string> Started(const SilentAudioBackend& audio) {
    std::vector<std::string> out;
    for (const auto& e : audio.events())
        if (e.action == SilentAudioBackend::Action::Start) out.push_back(e.clip);
    return out;
}

TEST_F(LevelPlayTest, EachFindWithItemsLeftPlaysTheStepSoundAndTheLastFindTheFinalSound) {
    AddLevel("1", SmallLevel());
    StartPlay();
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_TRUE(sound && sound->completeStepClip && sound->finalStepClip);
    const std::string step = sound->completeStepClip->name(), last = sound->finalStepClip->name();
    ASSERT_NE(step, last);
    audio->ClearEvents();
    auto items = Items();
    FindItem(*items[0]);
    EXPECT_EQ(Started(*audio), std::vector<std::string>{step});
    FindItem(*items[1]);
    FindItem(*items[2]);
    EXPECT_EQ(Started(*audio), (std::vector<std::string>{step, step, last}));
}

TEST_F(LevelPlayTest, FindsAreSilentWithSoundEffectsSwitchedOff) {
    h.store->SetInt(StoredKeys::kIsSoundOn, 0);
    AddLevel("1", SmallLevel());
    StartPlay();
    audio->ClearEvents();
    for (auto* item : Items()) FindItem(*item);
    ASSERT_TRUE(View()->IsComplete);
    for (const std::string& clip : Started(*audio))
        EXPECT_TRUE(clip != SoundManager::instance->completeStepClip->name() &&
                    clip != SoundManager::instance->finalStepClip->name())
            << clip;
}

TEST_F(LevelPlayTest, ADoubleTapZoomsThreefoldTowardTheTappedPoint) {
    AddLevel("1", SmallLevel());
    StartPlay();
    const float s0 = View()->transform().localScale().x;
    const Vec3 target(100, 80, 0);
    const Vec2 at = ScreenOf(target);
    const Vec3 L = View()->transform().position();
    Tap(at);
    Tap(at);  // the second tap of the pair, at once
    EXPECT_TRUE(scene.driver->isZoomByTap);
    h.StepSeconds(0.2);
    EXPECT_LT(View()->transform().localScale().x, 3 * s0);
    h.StepSeconds(0.2);
    EXPECT_FALSE(scene.driver->isZoomByTap);
    EXPECT_NEAR(View()->transform().localScale().x, 3 * s0, 1e-3);
    // The tapped point sits under the camera now (within the bounds' reach).
    const Vec3 expected = L + (target - L) * 3.f;
    const Vec3 c = scene.camera->transform().position();
    EXPECT_NEAR(c.x, expected.x, 2);
    EXPECT_NEAR(c.y, expected.y, 2);
    // Near the limit a double tap does nothing.
    View()->scaleLimit = 3 * View()->transform().localScale().x;
    h.StepSeconds(1.2);
    Tap(at);
    Tap(at);
    h.StepSeconds(0.5);
    EXPECT_NEAR(View()->transform().localScale().x, 3 * s0, 1e-3);
}

TEST_F(LevelPlayTest, APinchIsLimitedByLimitScaleAndByThirtyPercentAFrame) {
    AddLevel("1", SmallLevel());
    StartPlay();
    const float s0 = View()->transform().localScale().x;
    Pinch({270, 480}, 2.f, 1);  // doubled in one frame: 1.3 at most
    EXPECT_NEAR(View()->transform().localScale().x, s0 * 1.3f, 1e-3);
    View()->pinchZoom->limitScale = s0 * 1.3f;
    Pinch({270, 480}, 1.5f, 5);
    EXPECT_NEAR(View()->transform().localScale().x, s0 * 1.3f, 1e-3);
    Pinch({270, 480}, 0.8f, 4);  // zooming out from the limit works
    EXPECT_NEAR(View()->transform().localScale().x, s0 * 1.3f * 0.8f, 1e-2);
}

// The camera's view inside the painting, with the bottom bound lowered during play.
void ExpectInside(LevelTest& t, float lowered) {
    const float s = t.View()->transform().localScale().x;
    const Vec3 v = t.View()->transform().position();
    Camera& cam = t.Cam();
    const Vec3 c = t.scene.camera->transform().position();
    const float hw = float(cam.orthographicSize * cam.aspect()), hh = float(cam.orthographicSize);
    EXPECT_GE(c.x - hw, v.x - 512 * s - 0.5f);
    EXPECT_LE(c.x + hw, v.x + 512 * s + 0.5f);
    EXPECT_LE(c.y + hh, v.y + 512 * s + 0.5f);
    EXPECT_GE(c.y - hh, v.y - 512 * s - lowered - 0.5f);
}

TEST_F(LevelPlayTest, TheCameraNeverShowsPastThePaintingsEdges) {
    AddLevel("1", SmallLevel());
    StartPlay();
    // The bottom bound is lowered by the HUD's band: the card strip's top, in world units.
    const float allowance = scene.boundary->HudBand();
    ASSERT_GT(allowance, 0.2f * 1024);
    for (Vec2 d : {Vec2(500, 0), Vec2(-500, 0), Vec2(0, 900), Vec2(0, -900), Vec2(400, 800)}) {
        SCOPED_TRACE(::testing::Message() << d.x << "," << d.y);
        Drag({270, 480}, Vec2(270, 480) + d);
        ExpectInside(*this, allowance);
    }
    // Dragged up as far as it goes, the painting's bottom edge rises above the HUD strip.
    Drag({270, 100}, {270, 900});
    Drag({270, 100}, {270, 900});
    const float s = View()->transform().localScale().x;
    EXPECT_NEAR(scene.camera->transform().position().y - Cam().orthographicSize,
                -512 * s - allowance, 1);
    Pinch({270, 480}, 1.25f, 5);
    Drag({100, 480}, {500, 480});
    ExpectInside(*this, allowance);
    // After the end pan starts the bottom bound is the painting's own.
    View()->IsEndMoving = true;
    h.Step(2);
    ExpectInside(*this, 0);
}

TEST_F(LevelPlayTest, MissionsCountEveryStartAndTellNewFromRetry) {
    auto first = AddLevel("1", SmallLevel());
    auto second = AddLevel("2", SmallLevel(), LevelType::Video);
    StartPlay();
    scene.driver->LoadLevel(first);
    WaitForLoad();
    scene.driver->LoadLevel(second);
    WaitForLoad();
    auto started = services.Of("started");
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0].mission, 1);
    EXPECT_EQ(std::get<std::string>(*started[0].params.Find("missionStartedType")), "new");
    EXPECT_EQ(started[1].mission, 2);
    EXPECT_EQ(std::get<std::string>(*started[1].params.Find("missionStartedType")), "retry");
    EXPECT_EQ(std::get<std::string>(*started[2].params.Find("missionType")), "bonus");
    EXPECT_EQ(std::get<int64_t>(*started[2].params.Find("paintingIndex")), 2);
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentMissionID), 3);
    EXPECT_EQ(View()->levelData, second);
    // The previous level's content is gone.
    h.Step();
    EXPECT_EQ(h.engine.FindObjectsOfType<LevelView>().size(), 1u);
}

TEST_F(LevelPlayTest, UnknownAddressesAndBrokenLevelsFailToLoadWithoutStoppingTheDriver) {
    auto good = AddLevel("1", SmallLevel());
    auto bad = SmallLevel();
    bad.items[1].name = "7";  // no seventh kind
    auto broken = AddLevel("2", bad);
    auto named = SmallLevel();
    named.items[0].name = "apple";
    auto misnamed = AddLevel("3", named);
    auto unknown = std::make_shared<LevelData>();
    unknown->name = "99";
    StartPlay();
    std::vector<LevelDataPtr> failed;
    scene.driver->screens.showLoadFailed = [&](LevelDataPtr d) { failed.push_back(d); };
    for (const LevelDataPtr& level : std::vector<LevelDataPtr>{broken, misnamed, unknown}) {
        scene.driver->LoadLevel(level);
        ASSERT_TRUE(WaitForLoad(false));
        EXPECT_EQ(View(), nullptr);
    }
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[0], broken);
    EXPECT_TRUE(h.log.Contains("items[1].name: kind 7 has no picture", LogLevel::Error));
    EXPECT_TRUE(h.log.Contains("items[0].name: \"apple\" is not a kind number", LogLevel::Error));
    // Without a popup the failure is logged; a retry starts the level again as a retry.
    scene.driver->screens.showLoadFailed = nullptr;
    h.log.Clear();
    scene.driver->LoadLevel(unknown);
    WaitForLoad(false);
    EXPECT_TRUE(h.log.Contains("Level99 could not be loaded", LogLevel::Error));
    EXPECT_EQ(
        std::get<std::string>(*services.Of("started").back().params.Find("missionStartedType")),
        "retry");
    scene.driver->LoadLevel(good);
    ASSERT_TRUE(WaitForLoad());
    EXPECT_EQ(LocalStorage::GetInt(LocalStorageKey::CurrentMissionID), 6);
}

TEST_F(LevelPlayTest, PlayTimeIsStoredEachWholeSecondAcrossAnAbandonedAttempt) {
    auto level = AddLevel("1", SmallLevel());
    StartPlay();
    const double start = h.engine.time().time;
    h.StepUntil([&] { return h.engine.time().time - start >= 2.6; });
    // Loaded two frames before StartPlay returned: about 2.6 s of play.
    EXPECT_NEAR(level->TimePlay(), 2.0f, 0.05f);
    scene.driver->LoadLevel(level);  // abandoned and started again
    WaitForLoad();
    const double again = h.engine.time().time;
    h.StepUntil([&] { return h.engine.time().time - again >= 0.5; });
    EXPECT_NEAR(level->TimePlay(), 2.0f, 0.05f);
    h.StepSeconds(0.6);
    EXPECT_GT(level->TimePlay(), 3.0f);
    EXPECT_LT(level->TimePlay(), 3.1f);
    // Completed, the stored time stops growing.
    for (auto* item : Items()) FindItem(*item);
    const float atWin = level->TimePlay();
    h.StepSeconds(3);
    EXPECT_EQ(level->TimePlay(), atWin);
}

// A quick click whose press and release reach the game in the same frame still finds.
TEST_F(LevelPlayTest, APressAndReleaseWithinOneFrameFinds) {
    AddLevel("1", SmallLevel());
    StartPlay();
    CollectableItem& item = *Items()[0];
    FindItemWith(item, [&](Vec2 at) {
        input.PressFinger(0, at);
        input.ReleaseFinger(0);
        h.Step();
    });
    h.StepSeconds(0.5);
    EXPECT_TRUE(item.IsFound());
}

}  // namespace
