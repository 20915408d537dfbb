// The settings popup's "Export progress" and "Import progress", pressed by finger: the fixed
// file's path is shown, an export then an import brings every value back (switches included),
// and a damaged file changes nothing and says why.
#include <gtest/gtest.h>

#include <fstream>

#include "game/framework/ProgressTransfer.h"
#include "game/services/ComfortManager.h"
#include "game/services/SoundManager.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class PopupSettingsTransferTest : public HudTest {
public:
    PopupSettings* popup = nullptr;
    int reloads = 0;
    void OpenPopup() {
        StartGame();
        registry->ShowPopupSettings();
        popup = registry->popupSettings.get();
        ASSERT_NE(popup, nullptr);
        // This run's store has no data folder: the file goes beside the test's content.
        popup->transferFile = root / ProgressTransfer::kFileName;
        // The scene would start again from the loading scene; here the request is counted.
        popup->onProgressImported = [this] { ++reloads; };
        popup->sceneObject().SetActive(false);
        registry->ShowPopupSettings();
        h.Step(2);
    }
    SceneObject* FindButton(const char* name) {
        for (auto* t : popup->sceneObject().GetComponentsInChildren<RectTransform>(true))
            if (t->sceneObject().name() == name) return &t->sceneObject();
        return nullptr;
    }
    void PressButton(const char* name) {
        SceneObject* button = FindButton(name);
        ASSERT_NE(button, nullptr) << name;
        TapControl(*button);
        h.Step();
    }
};

TEST_F(PopupSettingsTransferTest, ExportThenImportBringsEveryValueBackAndStartsTheSceneAgain) {
    AddLevel("1", SmallLevel());
    h.store->SetInt("RoomDecorCoin", 150000);
    h.store->SetInt("hint_qty", 4);
    OpenPopup();
    popup->OnToggleShapeMarksClicked();  // colour-blind marks on, in the file
    EXPECT_EQ(popup->transferFileText->text, "File: " + popup->transferFile.string());
    PressButton("Export progress");
    EXPECT_EQ(popup->transferStatus->text, "Progress exported");
    ASSERT_TRUE(std::filesystem::exists(popup->transferFile));
    const StoredValues exported = h.store->All();

    h.store->SetInt("RoomDecorCoin", 0);
    h.store->SetString("Level1_Progress", "{}");
    popup->OnToggleSoundClicked();  // sound off, through its manager
    ASSERT_FALSE(SoundManager::instance->IsSoundEnable());
    popup->OnToggleReducedMotionClicked();  // reduced motion on, not in the file
    ASSERT_TRUE(ComfortManager::ReducedMotion());
    popup->OnToggleShapeMarksClicked();
    ASSERT_FALSE(ComfortManager::ShapeMarks());
    PressButton("Import progress");
    EXPECT_EQ(popup->transferStatus->text, "Progress imported");
    // The sound manager, switched off since, takes the file's (absent, so on) switch and stores it.
    StoredValues expected = exported;
    expected["isSoundOn"] = 1;
    expected["isReducedMotionOn"] = 0;
    EXPECT_EQ(h.store->All(), expected);
    EXPECT_TRUE(SoundManager::instance->IsSoundEnable());
    EXPECT_TRUE(popup->toggleSound->onNode->activeSelf());
    EXPECT_FALSE(ComfortManager::ReducedMotion());
    EXPECT_TRUE(popup->toggleReducedMotion->offNode->activeSelf());
    EXPECT_TRUE(ComfortManager::ShapeMarks()) << "the file's switch, at once";
    EXPECT_TRUE(popup->toggleShapeMarks->onNode->activeSelf());
    EXPECT_EQ(reloads, 1);
}

TEST_F(PopupSettingsTransferTest, ADamagedFileChangesNothingAndTheRowSaysWhy) {
    AddLevel("1", SmallLevel());
    OpenPopup();
    std::ofstream(popup->transferFile) << R"({"format":"hidden-canvas-progress","version":9})";
    h.store->SetInt("hint_qty", 2);
    const StoredValues before = h.store->All();
    PressButton("Import progress");
    EXPECT_NE(popup->transferStatus->text.find("newer version of the game"), std::string::npos)
        << popup->transferStatus->text;
    EXPECT_EQ(h.store->All(), before);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(h.log.Contains("Import refused", LogLevel::Warning));
}

}  // namespace
