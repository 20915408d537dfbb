// The screen registry: the tutorial overlay shows once per installation, the no-connection
// popup follows reachability, Escape closes the topmost closable popup and never the blocking
// load-failure popup, and the settings popup's switches store and act at once.
#include "game/screens/Notice.h"
#include "game/screens/UiManager.h"

#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/input/InputService.h"
#include "engine/ui/Label.h"
#include "game/framework/LocalStorage.h"
#include "game/level/IndicatorManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LoadingScene.h"
#include "game/screens/PopupRate.h"
#include "game/screens/PopupSettings.h"
#include "game/services/ComfortManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "tests/game/app/GameFixture.h"
#include "tests/support/TestPaths.h"

namespace hc::game::testing {
namespace {

class UiManagerTest : public GameTest {
protected:
    UiManager& Registry(bool online = true) {
        UiManager* ui = BuildScreenRegistry();
        ui->reachability = [this] { return this->online; };
        this->online = online;
        BuildScreens(*ui);
        return *ui;
    }
    void PressEscape() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        h.engine.Service<RenderService>().Dispatch(e);
    }
    bool online = true;
};

TEST_F(UiManagerTest, TutorialShowsOnceAcrossRuns) {
    {
        UiManager& ui = Registry();
        ui.ShowLoading();
        ui.HideLoading();  // the first painting is ready
        EXPECT_TRUE(ui.tutorial->activeSelf());
        EXPECT_EQ(h.store->GetInt(StoredKeys::kIsShowTutorial, 0), 1);
        ui.tutorial->SetActive(false);
        ui.ShowTutorial();
        EXPECT_FALSE(ui.tutorial->activeSelf());
        DestroyImmediate(&ui.sceneObject());
    }
    UiManager& again = Registry();  // the same store, as after a restart
    EXPECT_TRUE(again.isShowTutorial);
    again.ShowLoading();
    again.HideLoading();
    again.ShowTutorial();
    EXPECT_FALSE(again.tutorial->activeSelf());
}

TEST_F(UiManagerTest, ConnectionPopupFollowsReachability) {
    UiManager& ui = Registry(false);
    h.Step(1);  // the registry tests on its first frame
    EXPECT_TRUE(ui.popupCheckInternet->activeSelf());
    online = true;
    ui.CheckInternet();
    EXPECT_FALSE(ui.popupCheckInternet->activeSelf());
    online = false;
    h.engine.NotifyFocus(true);  // back in the foreground
    EXPECT_TRUE(ui.popupCheckInternet->activeSelf());
}

TEST_F(UiManagerTest, EscapeClosesTheTopmostPopupButNotTheLoadFailure) {
    UiManager& ui = Registry();
    h.Step(1);
    ui.ShowPopupSettings();
    ui.ShowPopupRate();
    h.Step(1);
    PressEscape();
    h.Step(1);
    EXPECT_FALSE(ui.popupRate->sceneObject().activeSelf());
    EXPECT_TRUE(ui.popupSettings->sceneObject().activeSelf());
    PressEscape();
    h.Step(1);
    EXPECT_FALSE(ui.popupSettings->sceneObject().activeSelf());
    EXPECT_FALSE(ui.CloseTopmostPopup());

    ui.ShowLoading();
    ui.ShowPopupLoadFailed(LevelManager::GetCurrentLevelData());
    PressEscape();
    h.Step(1);
    EXPECT_TRUE(ui.popupLoadFailed->sceneObject().activeSelf());
    EXPECT_EQ(ui.popupLoadFailed->data, LevelManager::GetCurrentLevelData());
    EXPECT_TRUE(ui.loading->activeSelf());
}

class PopupSettingsTest : public UiManagerTest {
protected:
    void SetUp() override {
        UiManagerTest::SetUp();
        BuildPersistentManagers();
        ui = &Registry();
        h.Step(1);
        ui->ShowPopupSettings();
        h.Step(2);
        popup = ui->popupSettings.get();
    }
    static bool Shows(ToggleSetting* t) {
        return t->onNode->activeSelf() && !t->offNode->activeSelf();
    }
    UiManager* ui = nullptr;
    PopupSettings* popup = nullptr;
};

TEST_F(PopupSettingsTest, SwitchesStoreAndActAtOnce) {
    SoundManager& sound = *SoundManager::instance;
    EXPECT_TRUE(Shows(popup->toggleSound.get()));
    EXPECT_TRUE(Shows(popup->toggleMusic.get()));
    EXPECT_TRUE(Shows(popup->toggleVibration.get()));

    popup->OnToggleMusicClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsMusicOn, -1), 0);
    EXPECT_FLOAT_EQ(sound.lobbyAudioSource->volume(), 0);
    EXPECT_FALSE(Shows(popup->toggleMusic.get()));
    popup->OnToggleMusicClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsMusicOn, -1), 1);
    EXPECT_FLOAT_EQ(sound.lobbyAudioSource->volume(), 1);
    EXPECT_TRUE(sound.lobbyAudioSource->IsPlaying());

    popup->OnToggleSoundClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsSoundOn, -1), 0);
    EXPECT_FALSE(sound.IsSoundEnable());
    EXPECT_FALSE(Shows(popup->toggleSound.get()));

    popup->OnToggleVibrationClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsVibrateOn, -1), 0);
    EXPECT_FALSE(VibrationManager::instance->IsEnable());
    EXPECT_FALSE(Shows(popup->toggleVibration.get()));

    // Shown again later, the switches keep what the player chose.
    popup->Deactivate();
    ui->ShowPopupSettings();
    h.Step(1);
    EXPECT_FALSE(Shows(popup->toggleSound.get()));
    EXPECT_TRUE(Shows(popup->toggleMusic.get()));
}

TEST_F(PopupSettingsTest, ComfortSwitchesStoreActAtOnceAndSurviveARestart) {
    ComfortManager& comfort = *ComfortManager::instance;
    EXPECT_FALSE(Shows(popup->toggleReducedMotion.get())) << "both start off";
    EXPECT_FALSE(Shows(popup->toggleLeftHanded.get()));
    int heard = 0;
    Connection c = comfort.changed.Connect([&heard] { ++heard; });

    popup->OnToggleReducedMotionClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsReducedMotionOn, -1), 1);
    EXPECT_TRUE(ComfortManager::ReducedMotion());
    EXPECT_FLOAT_EQ(ComfortManager::MotionSeconds(1.f), 0.f) << "flights become cuts";
    EXPECT_FALSE(ComfortManager::EffectsOn());
    EXPECT_TRUE(Shows(popup->toggleReducedMotion.get()));
    popup->OnToggleLeftHandedClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsLeftHandedOn, -1), 1);
    EXPECT_TRUE(ComfortManager::LeftHanded());
    EXPECT_TRUE(Shows(popup->toggleLeftHanded.get()));
    EXPECT_FALSE(Shows(popup->toggleLargerText.get()));
    EXPECT_FALSE(Shows(popup->toggleSearchedHere.get()));
    popup->OnToggleLargerTextClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsLargerTextOn, -1), 1);
    EXPECT_FLOAT_EQ(ui::TextScale(), ComfortManager::kLargerTextScale) << "every label, at once";
    EXPECT_TRUE(Shows(popup->toggleLargerText.get()));
    popup->OnToggleSearchedHereClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsSearchedHereOn, -1), 1);
    EXPECT_TRUE(ComfortManager::SearchedHere());
    EXPECT_TRUE(Shows(popup->toggleSearchedHere.get()));
    EXPECT_FALSE(Shows(popup->toggleShapeMarks.get()));
    popup->OnToggleShapeMarksClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsShapeMarksOn, -1), 1);
    EXPECT_TRUE(ComfortManager::ShapeMarks());
    EXPECT_TRUE(Shows(popup->toggleShapeMarks.get()));
    EXPECT_EQ(heard, 5) << "each change is told at once";
    popup->OnToggleLeftHandedClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsLeftHandedOn, -1), 0);
    EXPECT_FALSE(ComfortManager::LeftHanded());
    popup->OnToggleSearchedHereClicked();
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsSearchedHereOn, -1), 0);

    // A new run reads the stored switches.
    DestroyImmediate(&comfort.sceneObject());
    EXPECT_FALSE(ComfortManager::ReducedMotion()) << "no manager: the plain game";
    EXPECT_FLOAT_EQ(ui::TextScale(), 1.f);
    BuildPersistentManagers();
    ASSERT_TRUE(ComfortManager::instance);
    EXPECT_TRUE(ComfortManager::ReducedMotion());
    EXPECT_FALSE(ComfortManager::LeftHanded());
    EXPECT_TRUE(ComfortManager::LargerText());
    EXPECT_FLOAT_EQ(ui::TextScale(), ComfortManager::kLargerTextScale);
    EXPECT_FALSE(ComfortManager::SearchedHere());
    EXPECT_TRUE(ComfortManager::ShapeMarks());
    popup->Deactivate();
    ui->ShowPopupSettings();
    h.Step(1);
    EXPECT_TRUE(Shows(popup->toggleReducedMotion.get()));
    EXPECT_FALSE(Shows(popup->toggleLeftHanded.get()));
    EXPECT_TRUE(Shows(popup->toggleLargerText.get()));
    EXPECT_FALSE(Shows(popup->toggleSearchedHere.get()));
    EXPECT_TRUE(Shows(popup->toggleShapeMarks.get()));
}

// Left-handed, a popup's close button sits at the mirror image of its place, in the card's top
// left corner, at once; it still closes the popup.
TEST_F(PopupSettingsTest, LeftHandedTheCloseButtonIsInTheTopLeftCorner) {
    auto box = [](SceneObject& o) {
        const auto c = o.GetComponent<RectTransform>()->GetWorldCorners();
        return std::pair{Vec2(c[0]), Vec2(c[2])};
    };
    SceneObject* card = popup->sceneObject().FindChild("Card");
    ASSERT_TRUE(card);
    SceneObject* close = card->FindChild("Close");
    ASSERT_TRUE(close);
    const auto [cardMin, cardMax] = box(*card);
    const auto [min, max] = box(*close);
    EXPECT_GT(min.x, (cardMin.x + cardMax.x) / 2) << "right-handed: at the right";
    popup->OnToggleLeftHandedClicked();
    h.Step();
    const auto [lmin, lmax] = box(*close);
    EXPECT_NEAR(lmin.x - cardMin.x, cardMax.x - max.x, 0.5f);
    EXPECT_NEAR(lmax.x - cardMin.x, cardMax.x - min.x, 0.5f);
    EXPECT_NEAR(lmin.y, min.y, 0.5f);
    auto& input = h.engine.Service<input::InputService>();
    input.PressFinger(0, (lmin + lmax) * 0.5f);
    h.Step();
    input.ReleaseFinger(0);
    h.Step(2);
    EXPECT_FALSE(popup->sceneObject().activeSelf());
}

TEST_F(PopupSettingsTest, OpeningItDuringALevelHidesTheEdgeIndicatorsAndClosingShowsThem) {
    popup->Deactivate();
    SceneObject* holder = h.Make("Indicators");
    IndicatorManager* indicators = holder->AddComponent<IndicatorManager>();
    indicators->root = h.Make("IndicatorRoot", holder);
    h.Step(1);
    ASSERT_EQ(IndicatorManager::instance.get(), indicators);
    ui->ShowPopupSettings();
    EXPECT_FALSE(indicators->root->activeSelf());
    popup->Deactivate();
    EXPECT_TRUE(indicators->root->activeSelf());
}

TEST_F(PopupSettingsTest, PrivacyButtonsFollowTheConsentAnswer) {
    EXPECT_FALSE(popup->btnSettingPrivacy->activeSelf());
    EXPECT_TRUE(popup->btnPrivacyTermOfUse->activeSelf());
    h.engine.Service<LocalPublisherServices>().SetConsentState(ConsentState::NonPersonalized);
    popup->Deactivate();
    popup->Activate();
    EXPECT_TRUE(popup->btnSettingPrivacy->activeSelf());
    EXPECT_FALSE(popup->btnPrivacyTermOfUse->activeSelf());
    popup->OnSetupPrivacyClicked();
    h.Step(1);
    EXPECT_TRUE(h.engine.Service<LocalPublisherServices>().IsPrivacyDialogOpen());
}

TEST_F(PopupSettingsTest, PagesAndStoreOpenThroughTheBridge) {
    auto& bridge = h.engine.Service<PlatformBridge>();
    const std::string record = std::string(hc::testing::BinaryDir()) + "/opened-addresses.txt";
    std::filesystem::remove(record);
    // An opener that writes down its argument, so the addresses can be read back.
    const std::string opener = std::string(hc::testing::BinaryDir()) + "/record-opener.sh";
    {
        std::ofstream o(opener);
        o << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    bridge.SetOpener(opener);
    popup->OnPrivacyPolicyClicked();
    popup->OnTermOfUseClicked();
    ui->ShowPopupRate();
    ui->popupRate->OnButtonRateClicked();
    EXPECT_FALSE(ui->popupRate->sceneObject().activeSelf());
    ASSERT_TRUE(bridge.WaitForOpeners(5));
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected = {
        std::string(kPublisherSite) + "/apps-privacy-policy/",
        std::string(kPublisherSite) + "/terms-of-use/",
        "market://details?id=" + std::string(kPackageId)};
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(lines, sorted);
}

// Without a working opener the player is told, with the address, instead of nothing happening:
// once when the opener cannot be started, once when it starts and fails.
TEST_F(PopupSettingsTest, AnAddressThatCannotBeOpenedIsShownOnScreen) {
    auto& bridge = h.engine.Service<PlatformBridge>();
    Notice* notice = h.engine.FindObjectOfType<Notice>();
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->IsShown());
    const std::string privacy = std::string(kPublisherSite) + "/apps-privacy-policy/";
    const std::string failing = std::string(hc::testing::BinaryDir()) + "/failing-opener.sh";
    {
        std::ofstream o(failing);
        o << "#!/bin/sh\nexit 3\n";
    }
    std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
    for (const std::string& opener : {std::string("/nonexistent/opener"), failing}) {
        SCOPED_TRACE(opener);
        notice->Hide();
        bridge.SetOpener(opener);
        popup->OnPrivacyPolicyClicked();
        ASSERT_TRUE(bridge.WaitForOpeners(5));
        h.Step(1);
        EXPECT_TRUE(notice->IsShown());
        EXPECT_EQ(notice->text(), Notice::kOpenFailedPrefix + privacy);
    }
    // It goes by itself after a few seconds, and the frame it goes in is drawn.
    RenderService& rs = h.engine.Service<RenderService>();
    int drawnWhenGone = 0;
    for (int f = 0; f < 60 * (Notice::kSeconds + 1) && notice->IsShown(); ++f) {
        h.Step();
        if (!notice->IsShown()) drawnWhenGone += !rs.stats().lastSkipped;
    }
    EXPECT_FALSE(notice->IsShown());
    EXPECT_EQ(drawnWhenGone, 1);
}

// A save that fails is said on screen once a session, in words for what went wrong; the game
// goes on reading what it wrote.
TEST_F(PopupSettingsTest, ProgressThatCannotBeSavedIsSaidOnScreenOnce) {
    Notice* notice = h.engine.FindObjectOfType<Notice>();
    ASSERT_TRUE(notice);
    h.store->SimulateTrouble(SettingsStore::Trouble::DiskFull);
    h.store->SetInt("Level1", 1);
    h.Step(1);
    EXPECT_TRUE(notice->IsShown());
    EXPECT_EQ(notice->text(), Notice::kDiskFull);
    EXPECT_EQ(h.store->GetInt("Level1"), 1);
    notice->Hide();
    h.store->SetInt("Level2", 1);
    h.store->SimulateTrouble(SettingsStore::Trouble::None);
    h.store->SetInt("Level3", 1);
    h.store->SimulateTrouble(SettingsStore::Trouble::DiskFull);
    h.store->SetInt("Level4", 1);
    h.Step(1);
    EXPECT_FALSE(notice->IsShown()) << "once a session, not once a write";
}

}  // namespace
}  // namespace hc::game::testing
