// A painting's layers stay inside their frames: whatever a layer holds is cut at its backdrop's
// rectangle, also inside a layer nested in another, as the level content builder sets them up.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/BuildPaths.h"
#include "engine/render/Render.h"
#include "game/level/LevelContentBuilder.h"
#include "game/level/LevelView.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::game;

namespace {

content::PlacedArt Red(Vec2 at, float scale) {
    content::PlacedArt p;
    p.art = "emoji/1f7e5.svg";  // a red square 36 units across
    p.position = at;
    p.scale = scale;
    p.sortingOrder = 5;
    return p;
}

content::Layer Framed(const char* name, const char* parent, Vec2 at, float scale, float size) {
    content::Layer l;
    l.name = name;
    l.parent = parent;
    l.position = at;
    l.scale = scale;
    content::Backdrop b;
    b.art = "emoji/2b1c.svg";
    b.size = {size, size};
    l.backdrop = b;
    return l;
}

bool IsRed(const render::Image& img, int x, int y) {
    const uint8_t* p = img.Pixel(x, y);
    return p[0] > 180 && p[1] < 90 && p[2] < 110;
}

TEST(LayerClipTest, WhatALayerHoldsIsCutAtItsFrameAlsoInsideANestedLayer) {
    hc::testing::Harness h;
    RenderService& rs = h.engine.Service<RenderService>();
    if (!rs.UseOffscreen(540, 960, 4)) GTEST_SKIP() << "no offscreen device here";
    content::LevelContent level;
    level.backgroundColor = Color(0, 0, 0, 1);
    // A 200-unit frame with a red square reaching 40 units past its right edge, and inside it a
    // half-scale 100-unit frame (painting x -65 … -15, y 55 … 105) with a square of painting
    // x -80 … -50, y 75 … 105 reaching past its left edge and past the outer frame's top.
    content::Layer outer = Framed("outer", "", {0, 0}, 1, 200);
    outer.props.push_back(Red({100, 0}, 80.f / 36));
    content::Layer inner = Framed("inner", "outer", {-40, 80}, 0.5f, 100);
    inner.props.push_back(Red({-50, 20}, 60.f / 36));
    level.layers = {outer, inner};
    // A level needs a hidden item to be built; this one is a speck in the painting's corner.
    content::HiddenItem speck;
    speck.name = "1";
    speck.placed.art = "emoji/2b1c.svg";
    speck.placed.position = {500, -500};
    speck.placed.scale = 0.01f;
    level.items = {speck};
    level.itemSprites = {"emoji/2b1c.svg"};
    level.shadowSprites = {content::Silhouette{"emoji/2b1c.svg", true}};
    const auto art =
        content::ArtLocator::ForContent(std::filesystem::path(SourceDir()) / "content");
    LevelView* view = LevelContentBuilder::Build(level, "clip-level", nullptr, art);
    ASSERT_NE(view, nullptr);
    SceneObject* camObject = h.Make("camera");
    camObject->transform().SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 480;  // one painting unit a pixel
    cam->backgroundColor = Color(0, 0, 0, 1);
    h.Step();
    const render::Image img = rs.LastFrame();
    ASSERT_EQ(img.width, 540);
    // Outer frame: x -100 … 100 around the screen's centre (270, 480).
    EXPECT_TRUE(IsRed(img, 270 + 90, 480));
    EXPECT_TRUE(IsRed(img, 270 + 99, 480));
    for (int x : {101, 110, 130})
        EXPECT_FALSE(IsRed(img, 270 + x, 480)) << "outside the outer frame at x " << x;
    // Inner frame, at painting y 90.
    const int row = 480 - 90;
    EXPECT_TRUE(IsRed(img, 270 - 64, row));
    EXPECT_TRUE(IsRed(img, 270 - 56, row));
    for (int x : {-67, -75, -80})
        EXPECT_FALSE(IsRed(img, 270 + x, row)) << "outside the inner frame at x " << x;
    EXPECT_TRUE(IsRed(img, 270 - 60, 480 - 98));
    EXPECT_FALSE(IsRed(img, 270 - 60, 480 - 102)) << "inside the inner frame, above the outer";
}

}  // namespace
