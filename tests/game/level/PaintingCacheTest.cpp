// The painting cache on the shipped levels: a frame drawn through tiles looks the same as the
// same frame drawn directly, at zoom 1, in between, far in and in the deep-zoom level 32,768
// times in; panning draws only the newly exposed tiles and a found item only the tiles it covered.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/BuildPaths.h"
#include "engine/render/Render.h"
#include "game/quests/DailyQuestItemCollection.h"
#include "tests/game/level/LevelFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

struct Difference {
    double mean = 0;  // mean absolute difference per channel, 0..255
    int strong = 0;   // pixels off by more than 32 in some channel
};

Difference Compare(const render::Image& a, const render::Image& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height || a.rgba.empty()) return {255, 1 << 30};
    double sum = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const int diff = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        d.strong += worst > 32;
    }
    d.mean = sum / double(a.rgba.size());
    return d;
}

class PaintingCacheTest : public LevelTest {
protected:
    static constexpr int kW = 540, kH = 960;
    void SetUp() override {
        LevelTest::SetUp();
        loader.SetContentRoot(std::filesystem::path(hc::SourceDir()) / "content");
        game::LevelManager::SetLevelCollectionData(nullptr);  // the shipped list
        if (game::LevelManager::GetLevelCollectionData()->levelDatas.size() < 8)
            GTEST_SKIP() << "no shipped levels";
        if (!rs().UseOffscreen(kW, kH, 4)) GTEST_SKIP() << "no offscreen device here";
    }
    RenderService& rs() { return h.engine.Service<RenderService>(); }
    void Load(int index) {
        Driver()->LoadLevel(
            game::LevelManager::GetLevelCollectionData()->levelDatas[size_t(index)]);
        ASSERT_TRUE(WaitForLoad());
        // The view holds still where the test puts it.
        View()->SetEnabled(false);
        View()->pinchZoom->SetEnabled(false);
        scene.camera->transform().SetPosition({0, 0, -10});
    }
    // Puts painting point `focus` (world units at zoom 1) under the camera at `zoom`.
    void Look(glm::dvec2 focus, double zoom) {
        const glm::dvec3 origin(View()->transform().position());
        const double scale = View()->transform().localScale().x;
        const glm::dvec2 at = (focus - glm::dvec2(origin)) / scale;  // in the view's own units
        View()->transform().SetLocalScale(Vec3(float(zoom)));
        View()->transform().SetPosition(
            Vec3(float(-at.x * zoom), float(-at.y * zoom), float(origin.z)));
        h.Step();  // layers culled for the zoom take their state
    }
    render::Image Draw(bool cached) {
        rs().useTileCache = cached;
        rs().RequestRedraw();
        rs().RenderFrame();
        return rs().LastFrame();
    }
};

TEST_F(PaintingCacheTest, TilesLookLikeDirectDrawingAtEveryZoomIncludingTheDeepZoomLevel) {
    StartPlay();
    Load(0);
    struct Shot {
        glm::dvec2 focus;
        double zoom;
    };
    for (const Shot& v : {Shot{{0, 0}, 1}, Shot{{-120.3, 40.7}, 2.6}, Shot{{37.31, -12.93}, 20}}) {
        SCOPED_TRACE("level 1 at zoom " + std::to_string(v.zoom));
        Look(v.focus, v.zoom);
        const render::Image direct = Draw(false);
        const render::Image cached = Draw(true);
        EXPECT_GT(rs().tileStats().tilesShown, 0);
        const Difference d = Compare(direct, cached);
        EXPECT_LT(d.mean, 0.5);
        EXPECT_LT(d.strong, kW * kH / 2000);
    }

    Load(7);  // the deep-zoom level: its innermost item, 32,768 times in
    SceneObject* innermost = h.engine.FindObject("innermost");
    ASSERT_NE(innermost, nullptr);
    SceneObject* item = innermost->FindChild("4");
    ASSERT_NE(item, nullptr);
    Look(glm::dvec2(item->transform().position()), 32768);
    const render::Image direct = Draw(false);
    const render::Image cached = Draw(true);
    EXPECT_GT(rs().tileStats().tilesShown, 0);
    const Difference d = Compare(direct, cached);
    EXPECT_LT(d.mean, 0.5);
    EXPECT_LT(d.strong, kW * kH / 2000);
    // Not trivially equal: the picture holds more than one colour.
    EXPECT_GT(
        Compare(direct, render::Image{kW, kH, std::vector<uint8_t>(direct.rgba.size(), 0)}).mean,
        20);
}

// Each painting layer with a backdrop, and the painting itself, is clipped to its rectangle: the
// tiles cut each layer where the direct drawing does. Views on the clips' edges and corners of
// the first level (its painting's frame) and the deep-zoom level (its nested rooms).
TEST_F(PaintingCacheTest, TilesCutTheClippedLayersWhereDirectDrawingDoes) {
    StartPlay();
    struct Shot {
        int level;
        const char* object;  // the clipped object whose rectangle the view is on
        glm::dvec2 corner;   // -1..1 across that rectangle
        double zoom;         // against the rectangle's size: 1 shows it about a screen wide
    };
    const Shot shots[] = {
        {0, "painting", {1, 1}, 0.5},    {0, "painting", {-1, 0.2}, 1.4},
        {0, "ground", {0.3, -1}, 3},     {7, "painting", {0, 0}, 0.5},
        {7, "painting", {-1, -1}, 1.3},  {7, "inner", {1, 1}, 1.1},
        {7, "inner", {-1, 0.4}, 2.7},    {7, "innermost", {0, 0}, 0.8},
        {7, "innermost", {-1, -1}, 1.9},
    };
    int loaded = -1;
    for (const Shot& v : shots) {
        SCOPED_TRACE(std::string("level ") + std::to_string(v.level + 1) + ", " + v.object + " " +
                     std::to_string(v.corner.x) + ", " + std::to_string(v.corner.y) + " at zoom " +
                     std::to_string(v.zoom));
        if (v.level != loaded) {
            Load(v.level);
            loaded = v.level;
            // The camera stays where the test puts it, past the painting's edges too.
            game::GameCamera* gc = Driver()->gameCamera.get();
            ASSERT_NE(gc, nullptr);
            if (gc->camConstrain) gc->camConstrain->SetEnabled(false);
        }
        scene.camera->transform().SetPosition({0, 0, -10});
        // From the view at zoom 1 on the painting's centre.
        View()->transform().SetLocalScale(Vec3(1));
        View()->transform().SetPosition({0, 0, View()->transform().position().z});
        h.Step();
        SceneObject* o = h.engine.FindObject(v.object);
        ASSERT_NE(o, nullptr);
        const ClipRect* clip = o->GetComponent<ClipRect>();
        ASSERT_NE(clip, nullptr);
        const WorldBounds box =
            WorldBounds::Around(o->transform().DWorldMatrix(), clip->min, clip->max);
        const glm::dvec2 centre = (box.min + box.max) / 2.0, half = (box.max - box.min) / 2.0;
        // A zoom of 1 puts the rectangle's width across the screen's.
        const double perScreen = 2 * Cam().orthographicSize * kW / kH;
        Look(centre + half * v.corner, v.zoom * perScreen / (2 * half.x));
        const render::Image direct = Draw(false);
        const render::Image cached = Draw(true);
        EXPECT_GT(rs().tileStats().tilesShown, 0);
        const Difference d = Compare(direct, cached);
        EXPECT_LT(d.mean, 0.5);
        EXPECT_LT(d.strong, kW * kH / 2000);
    }
}

TEST_F(PaintingCacheTest, AZoomScalesTheTilesAndTheFirstStillFrameDrawsThemSharpAgain) {
    StartPlay();
    Load(0);
    Look({10.5, -20.25}, 2);
    Draw(true);
    const int rebuilds = rs().tileStats().rebuilds;
    // Fingers still pinching (Look's step draws the frame): the tiles of the last detail level,
    // scaled, close to the picture.
    Look({10.5, -20.25}, 2.6);
    EXPECT_EQ(rs().tileStats().rebuilds, rebuilds);
    EXPECT_GT(rs().tileStats().tilesShown, 0);
    const render::Image scaled = rs().LastFrame();
    // Held still: drawn again at the screen's scale, as sharp as the direct frame.
    rs().RenderFrame();
    EXPECT_GT(rs().tileStats().rebuilds, rebuilds);
    EXPECT_GT(rs().tileStats().tilesDrawn, 0);
    const render::Image still = rs().LastFrame();
    const render::Image direct = Draw(false);
    EXPECT_LT(Compare(direct, scaled).mean, 6);
    const Difference sharp = Compare(direct, still);
    EXPECT_LT(sharp.mean, 0.5);
    EXPECT_LT(sharp.strong, kW * kH / 2000);
    EXPECT_LT(sharp.mean, Compare(direct, scaled).mean);
}

// The HUD's canvases are drawn as screen overlays, though their sorting orders fall among the
// painting's: they must not split it into several sets of tiles. At zoom 1 one set covers the
// screen, at most a column and a row past its tiles.
TEST_F(PaintingCacheTest, TheHudsOverlayCanvasesLeaveThePaintingOneSetOfTiles) {
    StartPlay();
    Load(0);
    Look({0, 0}, 1);
    Draw(true);
    const int across = kW / TileCache::kTileSize + 2, down = kH / TileCache::kTileSize + 2;
    EXPECT_GT(rs().tileStats().tilesShown, 0);
    EXPECT_LE(rs().tileStats().tilesShown, across * down);
    EXPECT_EQ(rs().tileStats().tilesDrawn, rs().tileStats().tilesShown);
}

TEST_F(PaintingCacheTest, PanningDrawsOnlyNewTilesAndAFoundItemOnlyTheTilesUnderIt) {
    StartPlay();
    Load(0);
    rs().useTileCache = false;  // the tiles start with the first cached frame below
    Look({0, 0}, 3);
    Draw(true);
    const int first = rs().tileStats().tilesDrawn;
    EXPECT_GT(first, 4);
    rs().RenderFrame();  // nothing changed: nothing drawn, nothing sent to the device
    EXPECT_EQ(rs().tileStats().tilesDrawn, 0);
    EXPECT_TRUE(rs().stats().lastSkipped);

    // A whole-pixel pan of a quarter tile: one new column at most.
    Vec3 p = View()->transform().position();
    const double perPixel = 2 * Cam().orthographicSize / kH;
    View()->transform().SetPosition({p.x - float(64 * perPixel), p.y, p.z});
    rs().RenderFrame();
    EXPECT_FALSE(rs().stats().lastSkipped);
    EXPECT_LE(rs().tileStats().tilesDrawn, 5);
    rs().RenderFrame();  // held still at a whole pixel: already sharp, nothing to draw
    EXPECT_EQ(rs().tileStats().tilesDrawn, 0);
    // A pan that stops between pixels keeps the tiles too, the painting within half a pixel of
    // its place.
    const int rebuilds = rs().tileStats().rebuilds;
    p = View()->transform().position();
    View()->transform().SetPosition(
        {p.x + float(0.37 * perPixel), p.y - float(0.61 * perPixel), p.z});
    rs().RenderFrame();
    rs().RenderFrame();
    EXPECT_EQ(rs().tileStats().tilesDrawn, 0);
    EXPECT_EQ(rs().tileStats().rebuilds, rebuilds);
    const render::Image between = rs().LastFrame();
    const Difference off = Compare(Draw(false), between);
    EXPECT_LT(off.mean, 2.0);
    Draw(true);

    // Finding an item switches it off: only the tiles it covered are drawn again.
    CollectableItem* found = nullptr;
    for (CollectableItem* c : h.engine.FindObjectsOfType<CollectableItem>())
        if (!found && std::abs(c->transform().position().x) < 400 &&
            std::abs(c->transform().position().y) < 800)
            found = c;
    ASSERT_NE(found, nullptr);
    const render::Image before = Draw(true);
    found->sceneObject().SetActive(false);
    rs().RenderFrame();
    EXPECT_GE(rs().tileStats().tilesDrawn, 1);
    EXPECT_LE(rs().tileStats().tilesDrawn, 4);
    EXPECT_GT(Compare(before, rs().LastFrame()).mean, 0);
    EXPECT_LT(Compare(Draw(false), Draw(true)).mean, 0.5);
}

// A quest item shown in the painting, then taken away: each is drawn into the tiles at once and
// the frame reaches the screen.
TEST_F(PaintingCacheTest, AQuestItemShownOrTakenIsDrawnIntoTheTilesAtOnce) {
    StartPlay();
    Load(0);
    const auto spots = h.engine.FindObjectsOfType<game::DailyQuestItemCollection>(true);
    ASSERT_FALSE(spots.empty());
    SceneObject* quest = &spots.front()->sceneObject();
    const Vec3 at = quest->transform().position();
    Look(glm::dvec2(at.x, at.y), 2);
    quest->SetActive(false);
    const render::Image without = Draw(true);
    rs().RenderFrame();
    ASSERT_TRUE(rs().stats().lastSkipped);
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "taken");
        quest->SetActive(shown);
        rs().RenderFrame();
        EXPECT_FALSE(rs().stats().lastSkipped);
        EXPECT_GE(rs().tileStats().tilesDrawn, 1);
        const render::Image cached = rs().LastFrame();
        EXPECT_EQ(Compare(without, cached).mean > 0, shown);
        const Difference d = Compare(Draw(false), cached);
        EXPECT_LT(d.mean, 0.5);
        EXPECT_LT(d.strong, kW * kH / 2000);
        Draw(true);
    }
}

}  // namespace
