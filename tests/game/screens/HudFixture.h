// The shipped play scene with its screens (HUD, win screen, level collection, pointers) on the
// headless engine, playing small levels made in code, and fingers that tap on-screen controls.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/render/RenderService.h"
#include "game/level/IndicatorManager.h"
#include "game/scenes/GameScene.h"
#include "game/screens/Game.h"
#include "game/screens/HudLayout.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/UiManager.h"
#include "game/screens/Win.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestPaths.h"

namespace hc::testing {

// Videos are ready and watched to the end when `watch` is set.
class VideoServices : public RecordingServices {
public:
    bool ready = true, watch = true;
    int shown = 0;
    bool IsRewardedVideoReady() override { return ready; }
    void ShowRewardedVideo(std::string_view, std::function<void(bool)> r) override {
        ++shown;
        r(watch);
    }
};

class HudTest : public LevelTest {
public:
    VideoServices video;
    game::UiManager* registry = nullptr;

    void SetUp() override {
        LevelTest::SetUp();
        game::GameServices::Install(&video);
    }
    // Builds the shipped play scene (its registry, screens and level rig) and waits for the level.
    void StartGame() { StartPlay(); }
    void BuildScene() override {
        LevelTest::BuildScene();
        registry = game::UiManager::instance.get();
        if (registry) registry->reachability = [] { return true; };
    }
    game::Game& Hud() { return *registry->game; }

    // Redraw on change: steps `frames` frames one at a time, counting those in which what
    // `look` reads off a moving thing (its world placement, colour, presence) changed, and of
    // those the frames the render service skipped, which would leave the old picture on screen.
    struct Redraws {
        int changed = 0, missed = 0;
    };
    template <class Look, class Each>
    Redraws WatchRedraws(Look look, int frames, Each eachFrame) {
        RenderService& rs = h.engine.Service<RenderService>();
        Redraws r;
        auto last = look();
        for (int f = 0; f < frames; ++f) {
            eachFrame(f);
            h.Step();
            const auto now = look();
            if (now == last) continue;
            ++r.changed;
            r.missed += rs.stats().lastSkipped;
            last = now;
        }
        return r;
    }
    template <class Look>
    Redraws WatchRedraws(Look look, int frames) {
        return WatchRedraws(look, frames, [](int) {});
    }
    // What a renderer's object shows: its world matrix, or nothing while it is switched off.
    static std::vector<double> Placement(const SceneObject& o) {
        if (!o.activeInHierarchy()) return {};
        const DMat4 m = o.transform().DWorldMatrix();
        std::vector<double> v;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) v.push_back(m[c][r]);
        return v;
    }
    game::Win& WinScreen() { return *registry->win; }

    // The centre of an on-screen element, in screen pixels.
    static Vec2 PixelOf(SceneObject& o) {
        if (auto* rt = o.GetComponent<RectTransform>()) {
            const auto c = rt->GetWorldCorners();
            return Vec2(c[0] + c[2]) * 0.5f;
        }
        return Vec2(o.transform().position());
    }
    void TapControl(SceneObject& o) {
        Tap(PixelOf(o));
        h.Step();
    }
    std::vector<game::CollectableItemUi*> Cards() {
        std::vector<game::CollectableItemUi*> out;
        for (auto& c : Hud().collectableItemUis) out.push_back(c.get());
        return out;
    }
    game::CollectableItem* ItemOfKind(const std::string& id) {
        for (auto* i : Items())
            if (i->data && i->data->id == id && !i->IsFound()) return i;
        return nullptr;
    }
    int ActiveStars() {
        int n = 0;
        for (auto& s : Driver()->starEffects)
            if (s && s->activeSelf()) ++n;
        return n;
    }
    // Offscreen pictures for the look of the screens; false when this machine has no device.
    bool UseOffscreen() {
        if (!h.engine.Service<RenderService>().UseOffscreen(540, 960, 4)) return false;
        input.SetScreenSize({540, 960});
        return true;
    }
    // Draws a frame, writes it to screens/<name>.png beside the tests and returns it.
    render::Image Shot(const std::string& name) {
        const std::filesystem::path dir =
            std::filesystem::path(hc::testing::BinaryDir()) / "screens";
        std::filesystem::create_directories(dir);
        h.Step();
        RenderService& rs = h.engine.Service<RenderService>();
        EXPECT_TRUE(rs.Screenshot((dir / (name + ".png")).string()));
        return rs.LastFrame();
    }
    // The colour of the frame at a point of an on-screen element, given as fractions of its
    // rectangle from its lower left corner.
    static Color ColourIn(const render::Image& f, SceneObject& o, float fx = 0.5f,
                          float fy = 0.5f) {
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt || f.width == 0) return Color(0, 0, 0, 0);
        const auto c = rt->GetWorldCorners();  // pixels, y up
        const int x = int(c[0].x + (c[2].x - c[0].x) * fx);
        const int y = int(c[0].y + (c[2].y - c[0].y) * fy);
        if (x < 0 || y < 0 || x >= f.width || y >= f.height) return Color(0, 0, 0, 0);
        const uint8_t* p = f.Pixel(x, f.height - 1 - y);  // rows run top-down
        return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1);
    }
};

// Kinds "1" to `kinds`, `count` items spread over the painting, cycling through the kinds.
inline content::LevelContent ManyItems(int count, int kinds) {
    content::LevelContent l = SmallLevel();
    l.items.clear();
    const char* arts[] = {"emoji/1f34e.svg", "emoji/1f511.svg", "emoji/1f514.svg",
                          "emoji/1f3b8.svg", "emoji/1f4a1.svg", "emoji/1f36d.svg",
                          "emoji/1f40c.svg"};
    l.itemSprites.clear();
    l.shadowSprites.clear();
    for (int k = 0; k < kinds; ++k) {
        l.itemSprites.push_back(arts[k % 7]);
        l.shadowSprites.push_back({arts[k % 7], true});
    }
    for (int i = 0; i < count; ++i) {
        const int k = i % kinds;
        const float x = -380.f + float((i * 137) % 760), y = -300.f + float((i * 211) % 700);
        l.items.push_back({std::to_string(k + 1), "", Art(arts[k % 7], {x, y}, 1.5f)});
    }
    return l;
}

}  // namespace hc::testing
