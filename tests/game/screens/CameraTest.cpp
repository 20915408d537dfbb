// The level camera in the shipped play scene, through simulated fingers and the mouse wheel: the
// painting's framing against the HUD on screens of other shapes, the zoom's lower limit, the
// wheel's step, the hint's framing and hands, and the edge arrow.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include "engine/core/BuildPaths.h"
#include "engine/input/GestureSettings.h"
#include "game/framework/LocalStorage.h"
#include "game/services/ComfortManager.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class CameraTest : public HudTest {
public:
    Vec2 screen{540, 960};

    void UseScreen(Vec2 size) {
        screen = size;
        h.engine.Service<RenderService>().UseNull(int(size.x), int(size.y));
        input.SetScreenSize(size);
    }
    float Scale() { return View()->transform().localScale().x; }
    // The painting's edges on screen, in pixels.
    float PaintingTop() {
        return ScreenOf(View()->transform().position() + Vec3(0, 512 * Scale(), 0)).y;
    }
    float PaintingBottom() {
        return ScreenOf(View()->transform().position() - Vec3(0, 512 * Scale(), 0)).y;
    }
    // The top edge of the card strip on screen, in pixels.
    float StripTop() {
        SceneObject* strip = Hud().sceneObject().FindChild("Strip");
        return strip ? strip->GetComponent<RectTransform>()->GetWorldCorners()[1].y : -1.f;
    }
    // One finger drags the painting by `d` pixels, in small steps.
    void DragBy(Vec2 from, Vec2 d, int steps = 12) {
        Press(0, from);
        for (int i = 1; i <= steps; ++i) {
            input.MoveFinger(0, from + d * (float(i) / float(steps)));
            h.Step();
        }
        h.Step(5);
        Release(0);
        h.StepSeconds(1);
    }
    // Mouse wheel notches with the pointer at `at` (positive zooms in), one notch a frame.
    void Wheel(Vec2 at, int notches) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = Sint32(at.x);
        move.motion.y = Sint32(screen.y - at.y);
        input.HandleSdlEvent(move);
        h.Step();
        for (int i = 0; i < std::abs(notches); ++i) {
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = notches > 0 ? 1 : -1;
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            input.HandleSdlEvent(e);
            h.Step();
        }
        h.StepSeconds(0.5);  // the wheel's fingers lift
    }
};

// On every screen shape the fitted painting fills the height from the top of the screen to the
// top of the card strip: the camera starts with the painting's top edge at the screen's top, and
// dragged up as far as it goes it brings the bottom edge onto the strip's top.
class CameraShapeTest : public CameraTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(CameraShapeTest, ThePaintingIsFramedBetweenTheScreenTopAndTheStrip) {
    {
        const Vec2 size = GetParam();
        UseScreen(size);
        AddLevel("3", SmallLevel());
        StartGame();
        const float strip = StripTop();
        ASSERT_GT(strip, 200);
        EXPECT_NEAR(PaintingTop(), size.y, 2);
        EXPECT_NEAR(PaintingBottom(), strip, 2);
        DragBy({size.x / 2, size.y * 0.3f}, {0, size.y * 0.5f});
        EXPECT_NEAR(PaintingBottom(), strip, 2);
        DragBy({size.x / 2, size.y * 0.8f}, {0, -size.y * 0.5f});
        EXPECT_NEAR(PaintingTop(), size.y, 2);
        // Zoomed in, the bottom edge still stops at the strip.
        const Vec2 mid(size.x / 2, size.y / 2);
        Pinch(mid, 1.6f, 8, size.x * 0.2f);
        ASSERT_GT(Scale(), 1.3f * Driver()->boundary->GetGameSpace() / 1024);
        for (int i = 0; i < 4; ++i) DragBy({size.x / 2, size.y * 0.3f}, {0, size.y * 0.5f});
        EXPECT_NEAR(PaintingBottom(), strip, 2);
    }
}
INSTANTIATE_TEST_SUITE_P(Screens, CameraShapeTest,
                         ::testing::Values(Vec2(1080, 1920), Vec2(1080, 2400), Vec2(1200, 1920)),
                         [](const auto& info) {
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });

}  // namespace

namespace {

// The frame in which a level arrives already shows it framed as every later frame does, with the
// painting's top edge at the screen's top: no first frame drawn off its place, then a jump.
TEST_F(CameraTest, TheFrameALevelArrivesInShowsItFramed) {
    UseScreen({1080, 1920});
    AddLevel("3", SmallLevel());
    BuildScene();
    ASSERT_TRUE(WaitForLoad());
    EXPECT_NEAR(PaintingTop(), screen.y, 2);
    const Vec3 first = scene.camera->transform().position();
    h.Step(3);
    EXPECT_NEAR(PaintingTop(), screen.y, 2);
    EXPECT_NEAR(scene.camera->transform().position().y, first.y, 0.01f);
}

// Forty wheel notches out leave the fitted painting as it is; fingers pinching out stop at the
// fit too, and a painting found smaller eases back up to it.
TEST_F(CameraTest, ZoomingOutStopsAtTheFittedPainting) {
    AddLevel("3", SmallLevel());
    StartGame();
    const float fit = Scale();
    ASSERT_GT(fit, 1);
    Wheel({270, 480}, -40);
    EXPECT_NEAR(Scale(), fit, 1e-3f * fit);
    Pinch({270, 480}, 2.f, 10);
    ASSERT_GT(Scale(), 1.5f * fit);
    Pinch({270, 480}, 0.2f, 20, 300);
    EXPECT_NEAR(Scale(), fit, 1e-3f * fit);
    View()->transform().SetLocalScale(Vec3(fit * 0.5f));
    h.StepSeconds(1);
    EXPECT_NEAR(Scale(), fit, 1e-3f * fit);
}

// One wheel notch zooms by about 1.25, about the pointer: the painting's point under the pointer
// stays under it.
TEST_F(CameraTest, AWheelNotchZoomsByAQuarterAboutThePointer) {
    AddLevel("3", SmallLevel());
    StartGame();
    const Vec2 at(200, 600);
    Wheel(at, 1);  // above scale 1 the zoom keeps its centre
    const float before = Scale();
    const Vec3 world = Cam().ScreenToWorldPoint(Vec3(at, 10));
    const Vec3 local = View()->transform().InverseTransformPoint(world);
    Wheel(at, 1);
    EXPECT_NEAR(Scale() / before, 1.25f, 0.01f);
    const Vec2 now = ScreenOf(View()->transform().TransformPoint(local));
    EXPECT_NEAR(now.x, at.x, 3);
    EXPECT_NEAR(now.y, at.y, 3);
}

// The window's keyboard plays without a wheel: "+" and "-" zoom about the screen's centre, a
// held arrow pans the painting, and H presses the hint button unless a popup covers it.
TEST_F(CameraTest, KeysZoomAboutTheCentrePanAndPressTheHint) {
    AddLevel("3", SmallLevel());
    h.store->SetInt("hint_qty", 3);
    StartGame();
    const Vec2 centre = screen * 0.5f;
    auto key = [this](int k) {
        input.PressKey(k);
        h.Step();
        input.ReleaseKey(k);
        h.StepSeconds(0.5);
    };
    key(SDLK_PLUS);  // above scale 1 the zoom keeps its centre
    const float before = Scale();
    const Vec3 local =
        View()->transform().InverseTransformPoint(Cam().ScreenToWorldPoint(Vec3(centre, 10)));
    key(SDLK_PLUS);
    EXPECT_NEAR(Scale() / before, input::gesture::kWheelPinchStep, 0.01f);
    const Vec2 now = ScreenOf(View()->transform().TransformPoint(local));
    EXPECT_NEAR(now.x, centre.x, 3);
    EXPECT_NEAR(now.y, centre.y, 3);
    key(SDLK_MINUS);
    EXPECT_NEAR(Scale(), before, 0.01f * before);

    const Vec2 start = ScreenOf(View()->transform().position());
    input.PressKey(SDLK_RIGHT);
    h.StepSeconds(0.3);
    input.ReleaseKey(SDLK_RIGHT);
    h.StepSeconds(1);
    EXPECT_LT(ScreenOf(View()->transform().position()).x, start.x - 30)
        << "looking right moves the painting left";
    EXPECT_EQ(View()->foundItemCount, 0) << "a pan finds nothing";

    // A popup over the button: H does nothing.
    registry->ShowPopupSettings();
    h.Step(2);
    key(SDLK_h);
    EXPECT_FALSE(View()->hintItem.get());
    EXPECT_EQ(h.store->GetInt("hint_qty", -1), 3);
    registry->popupSettings->Deactivate();
    h.Step(2);
    key(SDLK_h);
    EXPECT_TRUE(View()->hintItem.get());
    EXPECT_EQ(h.store->GetInt("hint_qty", -1), 2);
}

}  // namespace

namespace {

class HintCameraTest : public CameraTest {
public:
    // The hand the hint shows, or null when neither is shown.
    SceneObject* ShownHand() {
        for (auto& hand : {Driver()->hintHandClick, Driver()->hintHandZoom})
            if (hand && hand->activeInHierarchy()) return hand.get();
        return nullptr;
    }
    static float Alpha(SceneObject& hand) {
        auto* r = hand.GetComponent<VectorRenderer>();
        return r ? r->color.a : -1.f;
    }
    // A screen rectangle in pixels: lower left and upper right.
    struct Box {
        Vec2 min, max;
        bool Overlaps(const Box& o) const {
            return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
        }
    };
    static Box BoxOf(SceneObject& o) {
        const auto c = o.GetComponent<RectTransform>()->GetWorldCorners();
        return {Vec2(c[0]), Vec2(c[2])};
    }
    Box ItemBox(CollectableItem& item) {
        const Vec2 at = ScreenOf(item.transform().position());
        const float half =
            0.5f * item.maxWidth() * Scale() * float(screen.y / (2 * Cam().orthographicSize));
        return {at - Vec2(half), at + Vec2(half)};
    }
    // Presses the hint button and checks the hinted item once the zoom has run: its hand
    // transparent while the zoom runs and then shown on it, the item on screen above the card
    // strip, below the top bar and clear of the HUD's buttons. Then taps the item.
    void HintAndCheckTheFraming() {
        const Box strip = BoxOf(*Hud().sceneObject().FindChild("Strip"));
        const Box bar = BoxOf(*Hud().sceneObject().FindChild("TopBar"));
        TapControl(*Hud().hintButton);
        CollectableItem* item = View()->hintItem.get();
        ASSERT_TRUE(item);
        ASSERT_TRUE(View()->GetTween("hint_zoom"));
        h.Step(3);
        if (SceneObject* hand = ShownHand()) {
            EXPECT_LT(Alpha(*hand), 0.05f);
        }
        h.StepSeconds(2);
        SceneObject* hand = ShownHand();
        ASSERT_TRUE(hand);
        EXPECT_NEAR(Alpha(*hand), 1, 1e-3);
        const Vec2 at = ScreenOf(item->transform().position());
        EXPECT_LT(glm::length(ScreenOf(hand->transform().position()) - at), 1);
        const Box box = ItemBox(*item);
        EXPECT_GT(box.min.x, 0);
        EXPECT_LT(box.max.x, screen.x);
        EXPECT_GT(box.min.y, strip.max.y);
        EXPECT_LT(box.max.y, bar.min.y);
        for (SceneObject* button :
             {Hud().hintButton.get(), Hud().btnCompass.get(), Hud().btnDailyQuest.get(),
              &Hud().buttonSettings->sceneObject()})
            if (button && button->activeInHierarchy()) {
                EXPECT_FALSE(box.Overlaps(BoxOf(*button))) << button->name();
            }
        // Past the painting's edge only as far as it must: the item then sits near that edge of
        // the free band, not in its middle, so little beyond the painting comes into view.
        const float band = bar.min.y - strip.max.y;
        const bool besideTheButtons = box.max.x > BoxOf(*Hud().hintButton).min.x;
        if (scene.boundary && scene.boundary->hintAllowanceBottom > 0 && !besideTheButtons) {
            EXPECT_LT(box.min.y - strip.max.y, 0.3f * band);
        }
        if (scene.boundary && scene.boundary->hintAllowanceTop > 0) {
            EXPECT_LT(bar.min.y - box.max.y, 0.3f * band);
        }
        TapAlone(ScreenOf(TapPoint(*item)));
        ASSERT_TRUE(item->IsFound());
    }
    // A world point inside the item's exact hit area: its centre, or the first point inside on
    // a grid over its bounds (some emoji have a hole at the centre).
    static Vec3 TapPoint(CollectableItem& item) {
        auto* sel = item.selectable();
        if (!sel || sel->hitArea.Contains(Vec2(0.f))) return item.transform().position();
        const Rect b = sel->hitArea.LocalBounds();
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const Vec2 p{b.x + b.width * float(i) / 8, b.y + b.height * float(j) / 8};
                if (sel->hitArea.Contains(p)) return item.transform().TransformPoint(Vec3(p, 0));
            }
        return item.transform().position();
    }
};

// With reduced motion the hint's zoom and glide are a cut: within 0.15 s of the press the item
// is framed in the screen's free part with its hand shown on it. With full motion the same
// hint is still on its way at that moment.
class HintMotionTest : public HintCameraTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HintMotionTest, WithReducedMotionAHintReachesItsItemWithinAFifteenthOfASecond) {
    {
        const bool reduced = GetParam();
        if (reduced) {
            h.store->SetInt(StoredKeys::kIsReducedMotionOn, 1);
            h.Make("ComfortManager")->AddComponent<ComfortManager>();
        }
        AddLevel("3", SmallLevel());
        h.store->SetInt("hint_qty", 10);
        StartGame();
        const Box strip = BoxOf(*Hud().sceneObject().FindChild("Strip"));
        const Box bar = BoxOf(*Hud().sceneObject().FindChild("TopBar"));
        Press(0, PixelOf(*Hud().hintButton));
        Release(0);  // the press: the hint starts on this frame
        CollectableItem* item = View()->hintItem.get();
        ASSERT_TRUE(item);
        h.StepSeconds(0.15 - 1.0 / 60);
        SceneObject* hand = ShownHand();
        const bool arrived = !View()->GetTween("hint_zoom") && hand && Alpha(*hand) > 0.999f;
        EXPECT_EQ(arrived, reduced);
        if (reduced) {
            ASSERT_TRUE(hand);
            EXPECT_LT(glm::length(ScreenOf(hand->transform().position()) -
                                  ScreenOf(item->transform().position())),
                      1);
            const Box box = ItemBox(*item);
            EXPECT_GT(box.min.y, strip.max.y);
            EXPECT_LT(box.max.y, bar.min.y);
            EXPECT_GT(box.min.x, 0);
            EXPECT_LT(box.max.x, screen.x);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motion, HintMotionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Reduced" : "Full"; });

// Left-handed, each of the column's buttons (and the video offer's pill and the guide's bubble)
// sits where the mirror image of its right-handed place is, at the same height, and switching
// back restores it; a hint then still frames its item clear of the moved buttons.
TEST_F(HintCameraTest, TheLeftHandedColumnIsTheMirrorOfTheRightHandedOne) {
    ComfortManager* comfort = h.Make("ComfortManager")->AddComponent<ComfortManager>();
    AddLevel("3", SmallLevel());
    h.store->SetInt("hint_qty", 10);
    StartGame();
    std::vector<SceneObject*> moved = {Hud().hintButton.get(), Hud().btnCompass.get(),
                                       Hud().btnDailyQuest.get(), &Hud().hintAdsTxt->sceneObject(),
                                       &Hud().levelTutorialNode->sceneObject()};
    std::vector<Box> normal;
    for (SceneObject* o : moved) {
        ASSERT_TRUE(o);
        normal.push_back(BoxOf(*o));
    }
    EXPECT_GT(normal[0].min.x, screen.x / 2) << "right-handed: the hint at the right";
    comfort->SetLeftHanded(true);
    h.Step();
    for (size_t i = 0; i < moved.size(); ++i) {
        SCOPED_TRACE(moved[i]->name());
        const Box m = BoxOf(*moved[i]);
        EXPECT_NEAR(m.min.x, screen.x - normal[i].max.x, 0.5f);
        EXPECT_NEAR(m.max.x, screen.x - normal[i].min.x, 0.5f);
        EXPECT_NEAR(m.min.y, normal[i].min.y, 0.5f);
        EXPECT_NEAR(m.max.y, normal[i].max.y, 0.5f);
    }
    EXPECT_LT(BoxOf(*moved[0]).max.x, screen.x / 2) << "left-handed: the hint at the left";
    HintAndCheckTheFraming();
    comfort->SetLeftHanded(false);
    h.Step();
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_NEAR(BoxOf(*moved[i]).min.x, normal[i].min.x, 0.5f) << moved[i]->name();
    }
}

// Hint after hint, each shows its hand on its item once the zoom has run, transparent while it
// runs; the zoom leaves the item above the card strip and clear of the HUD's buttons, also for
// items at the painting's bottom edge and corners.
TEST_F(HintCameraTest, EveryHintShowsItsHandOnItsItemInTheScreensFreePart) {
    content::LevelContent level = SmallLevel();
    level.items.clear();
    level.itemSprites.resize(1);  // apples only
    level.shadowSprites.resize(1);
    // Apples 72 units wide, at the painting's bottom edge and in its corners.
    for (Vec2 at :
         {Vec2(0, -475), Vec2(-475, -475), Vec2(475, -475), Vec2(475, 475), Vec2(-200, 100)})
        level.items.push_back({"1", "", Art("emoji/1f34e.svg", at, 2)});
    AddLevel("3", level);
    h.store->SetInt("hint_qty", 10);
    StartGame();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(HintAndCheckTheFraming());
    }
}

}  // namespace

namespace {

// The shipped fifth level (the first two have no hint button), hinted item after item in its own
// order, among them one low in the painting, under the HUD at the fitted zoom: each ends framed
// in the screen's free part.
TEST_F(HintCameraTest, EveryItemOfAShippedLevelIsHintedIntoTheFreePart) {
    loader.SetContentRoot(std::filesystem::path(hc::SourceDir()) / "content");
    game::LevelManager::SetLevelCollectionData(nullptr);  // the shipped list
    if (game::LevelManager::GetLevelCollectionData()->levelDatas.empty())
        GTEST_SKIP() << "no shipped levels";
    const auto& levels = game::LevelManager::GetLevelCollectionData()->levelDatas;
    ASSERT_GE(levels.size(), 5u);
    for (int i = 0; i < 4; ++i) levels[size_t(i)]->Completed();
    h.store->SetInt("hint_qty", 20);
    StartGame();
    ASSERT_EQ(Driver()->levelData->name, "5");
    const int count = View()->GetItemCount();
    float lowest = 0;
    for (auto& item : View()->GetCollectableItems())
        if (item) lowest = std::min(lowest, item->transform().localPosition().y);
    // Items keep clear of the painting's outer band, but the lowest lies where the HUD's bottom
    // strip covers it at the fitted zoom.
    ASSERT_LT(lowest, -370) << "an item near the bottom edge";
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(HintAndCheckTheFraming());
    }
    EXPECT_TRUE(View()->IsComplete);
}

}  // namespace

namespace {

// Drawn, each hint's hand shows over its item, also over items on the high layers of a real
// painting.
TEST_F(HintCameraTest, EachHintsHandIsDrawnOverItsItem) {
    content::LevelContent level = SmallLevel();
    level.items.clear();
    level.itemSprites.resize(1);  // apples only
    level.shadowSprites.resize(1);
    int order = 10;
    for (Vec2 at : {Vec2(-200, 200), Vec2(150, -150), Vec2(250, 300)})
        level.items.push_back({"1", "", Art("emoji/1f34e.svg", at, 1.5f, order *= 40)});
    AddLevel("3", level);
    h.store->SetInt("hint_qty", 10);
    StartGame();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TapControl(*Hud().hintButton);
        h.StepSeconds(2);
        CollectableItem* item = View()->hintItem.get();
        ASSERT_TRUE(item);
        // Drawn for this frame only: drawing every frame is slow.
        if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device here";
        h.Step(2);
        const render::Image frame = h.engine.Service<RenderService>().LastFrame();
        h.engine.Service<RenderService>().UseNull(540, 960);
        // The hand's yellow around the item's centre (the apple is red and green).
        const Vec2 at = ScreenOf(item->transform().position());
        int yellow = 0;
        for (int y = int(at.y) - 30; y <= int(at.y) + 30; ++y)
            for (int x = int(at.x) - 30; x <= int(at.x) + 30; ++x) {
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                const uint8_t* p = frame.Pixel(x, frame.height - 1 - y);
                if (p[0] > 220 && p[1] > 170 && p[2] < 140) ++yellow;
            }
        EXPECT_GT(yellow, 300);
        TapAlone(at);
        ASSERT_TRUE(item->IsFound());
    }
}

}  // namespace

namespace {

// Where the edge arrow's chevron points on screen: from the middle of its bars' open ends to
// the tip where they meet.
Vec2 ChevronDirection(SceneObject& arrow) {
    std::vector<Vec2> ends;
    for (const char* name : {"Upper", "Lower"}) {
        SceneObject* bar = arrow.FindChild(name);
        if (!bar) return Vec2(0.f);
        const auto c = bar->GetComponent<RectTransform>()->GetWorldCorners();
        ends.push_back(Vec2(c[0] + c[1]) * 0.5f);
        ends.push_back(Vec2(c[2] + c[3]) * 0.5f);
    }
    // The tip is the pair of ends, one of each bar, that lie closest together.
    int bestA = 0, bestB = 2;
    for (int a : {0, 1})
        for (int b : {2, 3})
            if (glm::length(ends[a] - ends[b]) < glm::length(ends[bestA] - ends[bestB])) {
                bestA = a;
                bestB = b;
            }
    const Vec2 tip = (ends[bestA] + ends[bestB]) * 0.5f;
    const Vec2 open = (ends[1 - bestA] + ends[5 - bestB]) * 0.5f;
    return glm::normalize(tip - open);
}

// With the hinted item panned off screen the chevron points towards it, on every edge.
TEST_F(HintCameraTest, TheEdgeArrowPointsTowardsTheItemOffScreen) {
    AddLevel("3", SmallLevel());
    h.store->SetInt("hint_qty", 10);
    StartGame();
    TapControl(*Hud().hintButton);
    h.StepSeconds(2);
    CollectableItem* item = View()->hintItem.get();
    ASSERT_TRUE(item);
    SceneObject& arrow = IndicatorManager::instance->indicator->sceneObject();
    for (Vec2 drag : {Vec2(-400, 0), Vec2(0, -600), Vec2(0, 600)}) {
        SCOPED_TRACE(::testing::Message() << drag.x << "," << drag.y);
        auto off = [&] {
            const Vec2 p = ScreenOf(item->transform().position());
            return p.x < 0 || p.x > 540 || p.y < 0 || p.y > 960;
        };
        for (int i = 0; i < 6 && (i < 2 || !off()); ++i) DragBy({270, 480}, drag * 0.5f);
        const Vec2 at = ScreenOf(item->transform().position());
        ASSERT_TRUE(off()) << at.x << "," << at.y;
        ASSERT_TRUE(arrow.activeInHierarchy());
        EXPECT_EQ(arrow.GetComponent<ui::CanvasGroup>()->alpha, 1);
        const Vec2 towards = glm::normalize(at - Vec2(270, 480));
        EXPECT_GT(glm::dot(ChevronDirection(arrow), towards), 0.5f);
    }
}

}  // namespace

namespace {

class VideoOfferTest : public HudTest {};

// Out of hints, the hint button pulses to offer the video and its text sits on a light pill that
// reads over a dark painting; with hints in stock again it rests.
TEST_F(VideoOfferTest, TheVideoOfferPulsesAndItsTextReadsOverADarkPainting) {
    content::LevelContent dark = SmallLevel();
    dark.backgroundColor = Color(0.05f, 0.05f, 0.08f, 1);
    dark.layers[0].backdrop->art = "emoji/2b1b.svg";
    AddLevel("3", dark);
    h.store->SetInt("hint_qty", 0);
    video.ready = false;
    StartGame();
    ASSERT_TRUE(Hud().hintAdsTxt->sceneObject().activeInHierarchy());
    auto peak = [&](double seconds) {
        float most = 0;
        for (int i = 0; i < int(seconds * 60); ++i) {
            h.Step();
            most = std::max(most, Hud().hintButton->transform().localScale().x);
        }
        return most;
    };
    EXPECT_GT(peak(2.5), 1.1f);
    if (UseOffscreen()) {  // drawn for this frame only: drawing every frame is slow
        h.Step(2);
        const render::Image frame = h.engine.Service<RenderService>().LastFrame();
        const auto c =
            Hud().hintAdsTxt->sceneObject().GetComponent<RectTransform>()->GetWorldCorners();
        int light = 0, dark = 0, all = 0;
        for (int y = int(c[0].y) + 4; y < int(c[2].y) - 4; ++y)
            for (int x = int(c[0].x) + 12; x < int(c[2].x) - 12; ++x) {
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                const uint8_t* p = frame.Pixel(x, frame.height - 1 - y);
                const int luma = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
                ++all;
                if (luma > 200) ++light;
                if (luma < 90) ++dark;
            }
        ASSERT_GT(all, 0);
        EXPECT_GT(light, all / 2) << "the pill behind the text";
        EXPECT_GT(dark, all / 50) << "the text on it";
        Shot("video_offer_dark");
        h.engine.Service<RenderService>().UseNull(540, 960);
    }
    // A watched video brings hints: the button rests at its own size.
    video.ready = true;
    TapControl(*Hud().hintButton);
    ASSERT_GE(h.store->GetInt("hint_qty", -1), 1);
    EXPECT_NEAR(Hud().hintButton->transform().localScale().x, 1, 1e-3);
    EXPECT_NEAR(peak(2.5), 1, 1e-3);
}

}  // namespace
