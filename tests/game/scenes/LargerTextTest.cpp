// Larger text on every screen of the play scene: each screen shown in turn over a level, drawn
// offscreen on a 9:16 phone with the normal and the larger text, written to
// screens/text_<screen>_<size>.png to be looked at. No label's text may overflow its rectangle
// at either size, and with larger text on most labels must really be larger. (The home screen's
// maps are checked with the home tests, the decoration scene's screens with the decoration tests.)
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Render.h"
#include "engine/ui/Label.h"
#include "game/level/LevelManager.h"
#include "game/quests/DailyQuestUI.h"
#include "game/scenes/LoadingScene.h"
#include "game/screens/Notice.h"
#include "game/screens/PopupLevelSpecial.h"
#include "game/services/ComfortManager.h"
#include "tests/game/screens/HudFixture.h"
#include "tests/support/LabelCheck.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class LargerTextTest : public HudTest {
public:
    void SetUp() override {
        HudTest::SetUp();
        if (!h.engine.Service<RenderService>().UseOffscreen(540, 960, 4))
            GTEST_SKIP() << "no offscreen device";
        BuildPersistentManagers();
        AddLevel("1", SmallLevel());
        AddLevel("2", SmallLevel());
        StartGame();
    }
    // Draws the scene at both sizes, writes both shots and checks every label.
    void Check(const std::string& screen) {
        for (bool larger : {false, true}) {
            ComfortManager::instance->SetLargerText(larger);
            h.Step(3);
            RenderService& rs = h.engine.Service<RenderService>();
            rs.RenderFrame();
            const std::filesystem::path dir =
                std::filesystem::path(hc::testing::BinaryDir()) / "screens";
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(rs.Screenshot(
                (dir / ("text_" + screen + (larger ? "_larger.png" : "_normal.png"))).string()));
            const LabelCount c = CountLabels(h.engine);
            EXPECT_GT(c.drawn, 0) << screen;
            EXPECT_TRUE(c.overflowing.empty())
                << screen << (larger ? " (larger)" : " (normal)") << ": overflowing" << c.List();
            if (larger) {
                EXPECT_GE(c.enlarged * 2, c.drawn)
                    << screen << ": only " << c.enlarged << " of " << c.drawn << " labels larger";
            } else {
                EXPECT_EQ(c.enlarged, 0) << screen;
            }
        }
        ComfortManager::instance->SetLargerText(false);
    }
    // Shows `o` for its check and hides it again.
    void CheckShown(const std::string& screen, SceneObject* o) {
        ASSERT_TRUE(o) << screen;
        o->SetActive(true);
        Check(screen);
        o->SetActive(false);
    }
};

TEST_F(LargerTextTest, NoLabelOfAnyPlayScreenOverflowsAtEitherSize) {
    Check("hud");

    registry->ShowPopupSettings();
    Check("settings");
    registry->popupSettings->Deactivate();

    registry->ShowPopupRate();
    Check("rate");
    registry->popupRate->Deactivate();

    registry->ShowTutorial();
    Check("tutorial");
    CheckShown("no_connection", registry->popupCheckInternet.get());
    registry->tutorial->SetActive(false);

    registry->ShowLoading();
    Check("loading");
    registry->ShowPopupLoadFailed(LevelManager::GetCurrentLevelData());
    Check("load_failed");
    registry->popupLoadFailed->sceneObject().SetActive(false);
    registry->HideLoading();
    h.Step(3);

    ASSERT_TRUE(registry->popupLevelSpecial);
    CheckShown("special_offer", &registry->popupLevelSpecial->sceneObject());
    ASSERT_TRUE(registry->levelCollection);
    LevelCollection::Open(true);
    Check("level_collection");
    registry->levelCollection->sceneObject().SetActive(false);

    DailyQuestUI* board = DailyQuestUI::Instance();
    ASSERT_TRUE(board);
    board->OpenPopup();
    Check("quests");
    board->popup->SetActive(false);

    Notice* notice = nullptr;
    for (const auto& root : h.engine.scenes().active().roots())
        if (auto found = root->GetComponentsInChildren<Notice>(true); !found.empty())
            notice = found.front();
    ASSERT_TRUE(notice);
    notice->Show(Notice::kDiskFull);
    Check("notice");

    // The win screen, after every find.
    for (auto* item : Items())
        if (!item->IsFound()) FindItem(*item);
    h.StepSeconds(9);
    ASSERT_TRUE(registry->win && registry->win->sceneObject().activeInHierarchy());
    Check("win");
}

}  // namespace
