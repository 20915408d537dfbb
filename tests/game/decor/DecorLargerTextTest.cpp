// Larger text in the decoration scene: the room with its menu, decoration mode with a card too
// dear to buy, and the completion panel, each drawn at both sizes (screens/text_decor_*.png).
// No label overflows its rectangle, and with larger text on most labels are larger.
#include <gtest/gtest.h>

#include "game/scenes/LoadingScene.h"
#include "game/services/ComfortManager.h"
#include "tests/game/decor/DecorFixture.h"
#include "tests/support/LabelCheck.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class DecorLargerTextTest : public DecorTest {
public:
    void SetUp() override {
        DecorTest::SetUp();
        if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device";
        UseShippedContent();
        BuildPersistentManagers();
    }
    void Check(const std::string& screen) {
        for (bool larger : {false, true}) {
            ComfortManager::instance->SetLargerText(larger);
            h.Step(3);
            RenderService& rs = h.engine.Service<RenderService>();
            const std::filesystem::path dir =
                std::filesystem::path(hc::testing::BinaryDir()) / "screens";
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(rs.Screenshot(
                (dir / ("text_decor_" + screen + (larger ? "_larger.png" : "_normal.png")))
                    .string()));
            const LabelCount c = CountLabels(h.engine);
            EXPECT_GT(c.drawn, 0) << screen;
            EXPECT_TRUE(c.overflowing.empty())
                << screen << (larger ? " (larger)" : " (normal)") << ": overflowing" << c.List();
            if (larger)
                EXPECT_GE(c.enlarged * 2, c.drawn)
                    << screen << ": only " << c.enlarged << " of " << c.drawn << " labels larger";
            else
                EXPECT_EQ(c.enlarged, 0) << screen;
        }
        ComfortManager::instance->SetLargerText(false);
    }
};

TEST_F(DecorLargerTextTest, NoLabelOfTheDecorationScreensOverflowsAtEitherSize) {
    h.store->SetString(
        "RoomDecorSaveData",
        R"({"0":true,"1":true,"2":true,"3":true,"4":true,"5":true,"6":true,"7":false})");
    h.store->SetInt("RoomDecorCoin", 30000);
    Start();
    Check("room");
    OpenShop();
    Check("shop");
    Tap(Card(7)->sceneObject());
    h.StepSeconds(1.8);
    ASSERT_TRUE(WinUi().IsShown());
    Check("completed");
}

}  // namespace
