// Pointer raycasts: topmost first across canvases and within one, groups that let the pointer
// through, masks, and alpha thresholds for raster and vector pictures.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"

namespace hc::ui {
namespace {

class RaycastTest : public hc::testing::HarnessTest {
protected:
    Canvas* MakeCanvas(int order) {
        SceneObject* o = h.Make("Canvas");
        o->AddComponent<RectTransform>();
        o->AddComponent<CanvasScaler>();
        Canvas* c = o->AddComponent<Canvas>();
        c->sortingOrder = order;
        c->SetScreenSize({540, 960});  // factor 0.5
        return c;
    }
    template <class G = Image>
    G* Box(SceneObject* parent, Vec2 size, Vec2 pos = {0, 0}, const char* name = "Box") {
        SceneObject* o = h.Make(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return o->AddComponent<G>();
    }
    static std::vector<std::string> Names(const std::vector<Graphic*>& hits) {
        std::vector<std::string> out;
        for (Graphic* g : hits) out.push_back(g->sceneObject().name());
        return out;
    }
};

TEST_F(RaycastTest, TopmostFirstBySortingOrderThenHierarchy) {
    Canvas* low = MakeCanvas(0);
    Canvas* high = MakeCanvas(5);
    Box(&low->sceneObject(), {400, 400}, {0, 0}, "LowBack");
    Box(&low->sceneObject(), {200, 200}, {0, 0}, "LowFront");
    Image* popup = Box(&high->sceneObject(), {300, 300}, {0, 0}, "Popup");
    Box(&popup->sceneObject(), {100, 100}, {0, 0}, "PopupButton");
    Box(&high->sceneObject(), {100, 100}, {400, 0}, "Elsewhere");
    // Screen centre (270, 480) is canvas centre (540, 960).
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(RaycastAll({270, 480})), (V{"PopupButton", "Popup", "LowFront", "LowBack"}));
    // 70 px right of centre = 140 units: outside the button, inside the popup (150).
    EXPECT_EQ(Names(RaycastAll({340, 480})), (V{"Popup", "LowBack"}));
    EXPECT_TRUE(RaycastAll({5, 5}).empty());
    // Raising the low canvas above puts its elements first.
    low->sortingOrder = 9;
    EXPECT_EQ(Names(RaycastAll({270, 480}))[0], "LowFront");
    // Disabled canvases and inactive objects take no hits; non-targets neither.
    low->SetEnabled(false);
    popup->sceneObject().GetChild(0)->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(Names(RaycastAll({270, 480})), (V{"Popup"}));
    popup->sceneObject().SetActive(false);
    EXPECT_TRUE(RaycastAll({270, 480}).empty());
}

TEST_F(RaycastTest, GroupsThatDoNotBlockAndMasksHideElements) {
    Canvas* c = MakeCanvas(0);
    Box(&c->sceneObject(), {1080, 1920}, {0, 0}, "Background");
    Image* hud = Box(&c->sceneObject(), {400, 400}, {0, 0}, "Hud");
    auto* group = hud->sceneObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(RaycastAll({270, 480})), (V{"Background"}));
    group->blocksRaycasts = true;
    group->interactable = false;
    EXPECT_EQ(Names(RaycastAll({270, 480})), (V{"Hud", "Background"}));
    EXPECT_FALSE(GroupsAllowInteraction(hud->sceneObject()));
    EXPECT_TRUE(GroupsAllowInteraction(c->sceneObject()));

    // A scroll viewport: the row scrolled out of it cannot be tapped.
    Image* viewport = Box(&c->sceneObject(), {300, 300}, {0, 600}, "Viewport");
    viewport->raycastTarget = false;
    viewport->sceneObject().AddComponent<RectMask>();
    Box(&viewport->sceneObject(), {200, 100}, {0, 0}, "VisibleRow");
    Box(&viewport->sceneObject(), {200, 100}, {0, 250}, "HiddenRow");
    // Canvas point (540, 1560) -> screen (270, 780); the hidden row's centre is 250 units above.
    EXPECT_EQ(Names(RaycastAll({270, 780}))[0], "VisibleRow");
    EXPECT_EQ(Names(RaycastAll({270, 780 + 125})), (V{"Background"}));
}

TEST_F(RaycastTest, AlphaThresholdUsesThePicture) {
    Canvas* c = MakeCanvas(0);
    // Raster: 2 × 1 pixels, left opaque, right 30% alpha.
    const uint8_t px[8] = {255, 255, 255, 255, 255, 255, 255, 77};
    Image* raster = Box(&c->sceneObject(), {200, 100}, {-300, 0}, "Raster");
    raster->sprite = Sprite::FromPixels("two", 2, 1, px);
    // Vector: a circle inscribed in its view box.
    auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><circle cx="50" cy="50" r="50" fill="#f00"/></svg>)"));
    Image* circle = Box(&c->sceneObject(), {200, 200}, {300, 0}, "Circle");
    circle->sprite = Sprite::FromVector(art, "circle");
    auto hitsAt = [&](Vec2 canvasPoint) {
        return RaycastAll(c->CanvasToScreen(canvasPoint)).size();
    };
    const Vec2 centre{540, 960};
    struct Case {
        float threshold;
        Vec2 offset;
        size_t hits;
    } cases[] = {
        {0, {-350, 0}, 1},         {0, {-250, 0}, 1},       // no threshold: the whole rectangle
        {0.5f, {-350, 0}, 1},      {0.5f, {-250, 0}, 0},    // the faint half lets taps through
        {0.2f, {-250, 0}, 1},      {0, {300 - 95, 95}, 1},  // circle's box corner, no threshold
        {0.5f, {300 - 95, 95}, 0},                          // outside the circle itself
        {0.5f, {300, 0}, 1},       {0.5f, {300 + 90, 0}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << k.threshold << " at " << k.offset.x << "," << k.offset.y);
        raster->alphaHitTestMinimumThreshold = circle->alphaHitTestMinimumThreshold = k.threshold;
        EXPECT_EQ(hitsAt(centre + k.offset), k.hits);
    }
    // A rounded panel takes no taps in its cut-off corners.
    auto* panel = Box<RoundedRect>(&c->sceneObject(), {300, 300}, {0, -600}, "Panel");
    panel->cornerRadius = 60;
    EXPECT_EQ(hitsAt(centre + Vec2(0, -600)), 1u);
    EXPECT_EQ(hitsAt(centre + Vec2(-145, -600 - 145)), 0u);
    EXPECT_EQ(hitsAt(centre + Vec2(-145, -600)), 1u);
}

TEST_F(RaycastTest, WorldSpaceCanvasIsHitThroughItsCamera) {
    auto& rs = h.engine.Service<RenderService>();
    rs.UseNull(540, 960);
    SceneObject* camObj = h.Make("Camera");
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 5;  // 96 px per world unit
    SceneObject* o = h.Make("Sign");
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 100};
    o->transform().SetLocalScale(Vec3(0.01f));  // 2 × 1 world units
    o->transform().SetPosition({1, 0, 0});
    Canvas* world = o->AddComponent<Canvas>();
    world->SetRenderMode(RenderMode::WorldSpace);
    Box(o, {100, 100}, {0, 0}, "SignButton");
    // World (1, 0) is pixel (270 + 96, 480).
    EXPECT_EQ(Names(RaycastAll({366, 480})).size(), 1u);
    EXPECT_EQ(Names(RaycastAll({366 + 60, 480})).size(), 0u);  // 0.625 units right: outside
    // An overlay canvas is on top of it.
    Canvas* overlay = MakeCanvas(0);
    Box(&overlay->sceneObject(), {2000, 2000}, {0, 0}, "Shade");
    EXPECT_EQ(Names(RaycastAll({366, 480})), (std::vector<std::string>{"Shade", "SignButton"}));
}

}  // namespace
}  // namespace hc::ui
