// The hint's edge arrow: transparent while the item is on screen, on the edge of the pointer
// layer in the item's direction otherwise, turned towards it.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "game/level/IndicatorManager.h"
#include "game/screens/HudLayout.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::game;

namespace {

class IndicatorTest : public hc::testing::HarnessTest {
public:
    Camera* cam = nullptr;
    IndicatorManager* manager = nullptr;
    Node* item = nullptr;
    void SetUp() override {
        h.engine.Service<RenderService>().UseNull(540, 960);
        SceneObject* c = h.Make("Camera");
        c->transform().SetPosition({0, 0, -10});
        cam = c->AddComponent<Camera>();
        cam->tag = kMainCameraTag;
        cam->orthographicSize = 512;
        manager = BuildIndicators();
        manager->indicator->Activate();
        item = h.Make("Item")->AddComponent<Node>();
        h.Step(2);
    }
    Indicator& Arrow() { return *manager->indicator; }
    Vec2 At() { return Arrow().rect->anchoredPosition(); }
    float Alpha() { return Arrow().canvasGroup->alpha; }
    // The arrow's turn in (−180, 180].
    float Turn() {
        float a = std::fmod(Arrow().transform().localEulerAngles().z + 540.f, 360.f) - 180.f;
        return a <= -180.f + 1e-3f ? a + 360.f : a;
    }
};

TEST_F(IndicatorTest, IsTransparentWhileTheItemIsOnScreen) {
    item->transform().SetPosition({100, 200, 0});
    Arrow().UpdatePosition(*item);
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(IndicatorTest, OffScreenToTheUpperRightItSitsOnTheTopOrRightEdgePointingThere) {
    ASSERT_GT(manager->width, 0);
    ASSERT_GT(manager->height, manager->width);
    const float w = manager->width, hgt = manager->height;
    // Mostly upwards: the top edge, turned −90°.
    item->transform().SetPosition({300, 2000, 0});
    Arrow().UpdatePosition(*item);
    EXPECT_EQ(Alpha(), 1);
    const Vec2 d = glm::normalize(Vec2(300, 2000));
    EXPECT_NEAR(At().y, hgt / 2, 1e-3);
    EXPECT_NEAR(At().x, d.x * (hgt / d.y) * 0.5f, 1e-3);
    EXPECT_NEAR(Turn(), -90, 1e-3);
    // Diagonal: with a tall layer, the right edge, turned −180°.
    item->transform().SetPosition({2000, 2000, 0});
    Arrow().UpdatePosition(*item);
    EXPECT_NEAR(At().x, w / 2, 1e-3);
    EXPECT_NEAR(At().y, w / 2, 1e-3);
    EXPECT_NEAR(std::fabs(Turn()), 180, 1e-3);
    // Left and below: the left edge at 0° and the bottom edge at +90°.
    item->transform().SetPosition({-3000, -100, 0});
    Arrow().UpdatePosition(*item);
    EXPECT_NEAR(At().x, -w / 2, 1e-3);
    EXPECT_NEAR(Turn(), 0, 1e-3);
    item->transform().SetPosition({10, -3000, 0});
    Arrow().UpdatePosition(*item);
    EXPECT_NEAR(At().y, -hgt / 2, 1e-3);
    EXPECT_NEAR(Turn(), 90, 1e-3);
}

}  // namespace
