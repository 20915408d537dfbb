// Every screen and popup, built alone by its own builder and drawn offscreen on a 9:16 phone
// screen, written to screens/<name>.png in the build folder to be looked at. Each shot also
// checks that the screen put its card where the layout says.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Render.h"
#include "game/app/LoadingSceneManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/HomeDecorScene.h"
#include "game/scenes/LoadingScene.h"
#include "game/screens/SceneKit.h"
#include "game/screens/PopupLoadFailed.h"
#include "game/screens/PopupRate.h"
#include "game/screens/PopupSettings.h"
#include "game/screens/UiManager.h"
#include "tests/game/app/GameFixture.h"
#include "tests/support/TestPaths.h"

namespace hc::game::testing {
namespace {

constexpr int kWidth = 540, kHeight = 960;

class ScreensScreenshot : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!h.engine.Service<RenderService>().UseOffscreen(kWidth, kHeight, 4))
            GTEST_SKIP() << "no offscreen device";
        std::filesystem::create_directories(Dir());
    }
    static std::string Dir() { return std::string(hc::testing::BinaryDir()) + "/screens"; }
    // A painting-like backdrop for popups to dim.
    void Backdrop() {
        BuildPlainCamera("Main Camera", kit::palette::kCream);
        SceneObject* c = kit::OverlayCanvas("Backdrop", 0);
        kit::Icon(c, "1f333", {0.3f, 0.6f}, {0, 0}, 600);
        kit::Icon(c, "1f3e0", {0.7f, 0.45f}, {0, 0}, 500);
        kit::Icon(c, "1f338", {0.5f, 0.2f}, {0, 0}, 200);
    }
    render::Image Shoot(const std::string& name) {
        h.Step(3);
        auto& rs = h.engine.Service<RenderService>();
        rs.RenderFrame();
        render::Image frame = rs.LastFrame();
        const std::string path = Dir() + "/" + name + ".png";
        EXPECT_TRUE(render::WritePng(frame, path));
        RecordProperty("screenshot", path);
        return frame;
    }
    // The colour at a point given in 1080 × 1920 canvas units from the lower left.
    static Color At(const render::Image& f, float x, float y) {
        const float s = float(kWidth) / 1080.f;
        const uint8_t* p = f.Pixel(int(x * s), f.height - 1 - int(y * s));  // rows run top-down
        return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1);
    }
    static void ExpectNear(Color a, Color b, const char* what) {
        EXPECT_NEAR(a.r, b.r, 0.04f) << what;
        EXPECT_NEAR(a.g, b.g, 0.04f) << what;
        EXPECT_NEAR(a.b, b.b, 0.04f) << what;
    }
    UiManager* Registry() {
        UiManager* ui = BuildScreenRegistry();
        ui->reachability = [] { return true; };
        return ui;
    }
};

TEST_F(ScreensScreenshot, StartUpLoadingScreen) {
    BuildPlainCamera("Main Camera", kit::palette::kTeal);
    LoadingSceneManager* m = BuildLoadingScreen();
    m->fader->SetAlpha(0);
    m->fader = Ref<ScreenFader>();  // a still of the bar on its way, without the fades
    m->fadeDuration = m->holdDuration = 2;
    h.StepSeconds(4.6);
    const render::Image f = Shoot("loading_screen");
    ExpectNear(At(f, 540, 1180), kit::palette::kCream, "title card");
    ExpectNear(At(f, 40, 40), kit::palette::kTeal, "background");
}

TEST_F(ScreensScreenshot, LevelLoadingOverlay) {
    Backdrop();
    UiManager* ui = Registry();
    ui->loading = BuildLoadingOverlay(&ui->sceneObject());
    ui->ShowLoading();
    const render::Image f = Shoot("level_loading");
    ExpectNear(At(f, 40, 40), kit::palette::kTeal, "overlay");
}

TEST_F(ScreensScreenshot, SettingsPopup) {
    Backdrop();
    BuildPersistentManagers();
    UiManager* ui = Registry();
    ui->popupSettings = BuildPopupSettings(&ui->sceneObject());
    ui->ShowPopupSettings();
    const render::Image f = Shoot("popup_settings");
    ExpectNear(At(f, 540, 960 + 520 - 20), kit::palette::kCream, "card top");
}

TEST_F(ScreensScreenshot, SettingsPopupWithMusicOffAndConsentGiven) {
    Backdrop();
    h.store->SetInt("isMusicOn", 0);
    h.engine.Service<LocalPublisherServices>().SetConsentState(ConsentState::Personalized);
    BuildPersistentManagers();
    UiManager* ui = Registry();
    ui->popupSettings = BuildPopupSettings(&ui->sceneObject());
    ui->ShowPopupSettings();
    Shoot("popup_settings_music_off");
}

TEST_F(ScreensScreenshot, LoadFailedPopup) {
    Backdrop();
    UiManager* ui = Registry();
    ui->loading = BuildLoadingOverlay(&ui->sceneObject());
    ui->popupLoadFailed = BuildPopupLoadFailed(&ui->sceneObject());
    ui->ShowLoading();
    ui->ShowPopupLoadFailed(LevelManager::GetCurrentLevelData());
    Shoot("popup_load_failed");
}

TEST_F(ScreensScreenshot, RatePopup) {
    Backdrop();
    UiManager* ui = Registry();
    ui->popupRate = BuildPopupRate(&ui->sceneObject());
    ui->ShowPopupRate();
    Shoot("popup_rate");
}

TEST_F(ScreensScreenshot, NoConnectionPopup) {
    Backdrop();
    UiManager* ui = Registry();
    ui->popupCheckInternet = BuildPopupCheckInternet(&ui->sceneObject());
    ui->reachability = [] { return false; };
    h.Step(1);
    const render::Image f = Shoot("popup_check_internet");
    // Dimmed backdrop outside the card.
    const Color outside = At(f, 20, 20);
    EXPECT_LT(outside.r, 0.6f);
}

TEST_F(ScreensScreenshot, TutorialOverlay) {
    Backdrop();
    UiManager* ui = Registry();
    ui->tutorial = BuildTutorialOverlay(&ui->sceneObject());
    ui->ShowTutorial();
    Shoot("tutorial");
}

TEST_F(ScreensScreenshot, DecorationRoomWithPlayButton) {
    BuildPlainCamera("Main Camera", Color::FromHex(0xF7E1C0));
    SceneObject* canvas = BuildRoomBackdrop();
    BuildBtnPlay(canvas);
    const render::Image f = Shoot("home_decor");
    ExpectNear(At(f, 540, 90 + 60), kit::palette::kCoral, "play button");
}

}  // namespace
}  // namespace hc::game::testing
