// Every screen and popup, built alone by its own builder and drawn offscreen on a 9:16 phone
// screen, written to screens/<name>.png in the build folder to be looked at. Each shot also
// checks that the screen put its card where the layout says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/render/Render.h"
#include "game/app/LoadingSceneManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LoadingScene.h"
#include "game/screens/PopupLoadFailed.h"
#include "game/screens/PopupRate.h"
#include "game/screens/PopupSettings.h"
#include "game/screens/SceneKit.h"
#include "game/screens/UiManager.h"
#include "tests/game/app/GameFixture.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestPaths.h"

namespace hc::game::testing {
namespace {

// Each test builds its objects with the game's own builder functions, usually over a cream
// backdrop with three icons, then shows one screen through the UiManager. Shoot runs a few frames,
// renders, saves the picture and hands the same frame back, so the checks read exactly what was
// written to disk. Those checks sample single points, count pixels of a button's colour or count
// red pixels in an icon. Builders have to run before the matching Show call, because the test
// assigns their result to the registry field itself. The offscreen size is half the 1080 × 1920
// canvas, which the point lookups rely on.
constexpr int kWidth = 540, kHeight = 960;

class ScreensScreenshot : public GameTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the device is requested through its engine. A skip
        // here returns before the folder is made, and the test body does not run.
        GameTest::SetUp();
        if (!h.engine.Service<RenderService>().UseOffscreen(kWidth, kHeight, 4))
            GTEST_SKIP() << "no offscreen device";
        std::filesystem::create_directories(Dir());
    }
    static std::string Dir() { return std::string(hc::testing::BinaryDir()) + "/screens"; }
    // A painting-like backdrop for popups to dim.
    void Backdrop() {
        // The camera's cream stays bare in the lower left corner, since no icon reaches it; the
        // overlay and dimming checks sample there.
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
        // A failed write is not fatal: the frame is still returned, so the pixel checks run
        // anyway.
        EXPECT_TRUE(render::WritePng(frame, path));
        // A test that shoots twice keeps only the later path under this key.
        RecordProperty("screenshot", path);
        return frame;
    }
    // The colour at a point given in 1080 × 1920 canvas units from the lower left.
    static Color At(const render::Image& f, float x, float y) {
        // The scale is 540 / 1080 = 0.5, so canvas point (540, 1180) becomes x 270 and row 960 - 1
        // - 590 = 369. A y of 1920 would give row -1, so points must stay below the top edge.
        const float s = float(kWidth) / 1080.f;
        const uint8_t* p = f.Pixel(int(x * s), f.height - 1 - int(y * s));  // rows run top-down
        return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1);
    }
    static void ExpectNear(Color a, Color b, const char* what) {
        // The tolerance of 0.04 is about 10 of 255 levels per channel; alpha is not compared.
        EXPECT_NEAR(a.r, b.r, 0.04f) << what;
        EXPECT_NEAR(a.g, b.g, 0.04f) << what;
        EXPECT_NEAR(a.b, b.b, 0.04f) << what;
    }
    // The first object named `name` under `o`, depth first.
    static SceneObject* Named(SceneObject& o, std::string_view name) {
        // The starting object itself can match, and with duplicate names the earliest in child
        // order wins.
        if (o.name() == name) return &o;
        for (size_t i = 0; i < o.ChildCount(); ++i)
            if (SceneObject* found = Named(*o.GetChild(i), name)) return found;
        return nullptr;
    }
    // An element's button is drawn: most of its rectangle is the button's colour.
    static void ExpectButton(const render::Image& f, SceneObject& root, std::string_view name,
                             Color colour) {
        SceneObject* b = Named(root, name);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(b) << name;
        auto* rt = b->GetComponent<RectTransform>();
        ASSERT_TRUE(rt) << name;
        const auto c = rt->GetWorldCorners();
        // Corner 0 is the lower left and corner 2 the upper right. Half the area is enough, which
        // leaves room for the label and rounded corners.
        const float area = (c[2].x - c[0].x) * (c[2].y - c[0].y);
        EXPECT_GT(hc::testing::PixelsLike(f, *b, colour, 0.06f), int(area * 0.5f)) << name;
    }
    UiManager* Registry() {
        UiManager* ui = BuildScreenRegistry();
        // A fixed answer keeps the result independent of the machine's network; the no-connection
        // test replaces it.
        ui->reachability = [] { return true; };
        return ui;
    }
};

TEST_F(ScreensScreenshot, StartUpLoadingScreen) {
    BuildPlainCamera("Main Camera", kit::palette::kTeal);
    LoadingSceneManager* m = BuildLoadingScreen();
    // The alpha must be cleared while the manager still holds the fader, because the next line
    // drops that reference.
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
    // The backdrop is cream at this corner, so teal here means the overlay is drawn over it.
    ExpectNear(At(f, 40, 40), kit::palette::kTeal, "overlay");
}

TEST_F(ScreensScreenshot, SettingsPopup) {
    Backdrop();
    BuildPersistentManagers();
    UiManager* ui = Registry();
    ui->popupSettings = BuildPopupSettings(&ui->sceneObject());
    ui->ShowPopupSettings();
    const render::Image f = Shoot("popup_settings");
    ExpectNear(At(f, 540, 960 + 900 - 20), kit::palette::kCream, "card top");
}

// Pixels of the no-sign red (the emoji's #DD2E44) inside the icon of a switch's shown look.
int RedInIcon(const render::Image& f, ToggleSetting* toggle) {
    SceneObject* look = toggle->onNode->activeSelf() ? toggle->onNode.get() : toggle->offNode.get();
    SceneObject* icon = look ? look->FindChild("Icon") : nullptr;
    // With no icon the result is -1, which fails both the "equals 0" and the "more than" checks
    // instead of passing for an icon without red.
    if (!icon) return -1;
    const auto corners = icon->GetComponent<RectTransform>()->GetWorldCorners();  // pixels, y up
    int red = 0;
    for (int y = int(corners[0].y); y < int(corners[2].y); ++y)
        for (int x = int(corners[0].x); x < int(corners[2].x); ++x) {
            // Corners count y upwards while image rows run downwards, hence the flip. There is no
            // clipping, so the icon must lie wholly on screen.
            const uint8_t* p = f.Pixel(x, f.height - 1 - y);
            red +=
                std::abs(p[0] - 221) < 30 && std::abs(p[1] - 46) < 30 && std::abs(p[2] - 68) < 30;
        }
    return red;
}

TEST_F(ScreensScreenshot, SettingsPopupShowsEachSwitchedOffRowWithItsOffIcon) {
    Backdrop();
    // The stored switch and the consent state are set before the managers and the popup are built,
    // so both are in place when the popup first shows.
    h.store->SetInt("isMusicOn", 0);
    h.engine.Service<LocalPublisherServices>().SetConsentState(ConsentState::Personalized);
    BuildPersistentManagers();
    UiManager* ui = Registry();
    ui->popupSettings = BuildPopupSettings(&ui->sceneObject());
    ui->ShowPopupSettings();
    PopupSettings* popup = ui->popupSettings.get();
    render::Image f = Shoot("popup_settings_music_off");
    EXPECT_GT(RedInIcon(f, popup->toggleMusic.get()), 200) << "music off: the no-sign";
    EXPECT_EQ(RedInIcon(f, popup->toggleSound.get()), 0);
    EXPECT_EQ(RedInIcon(f, popup->toggleVibration.get()), 0);
    // Consent answered: the one privacy button, teal, in place of the two page buttons.
    ExpectNear(At(f, 540 - 300, 960 - 900 + 295), kit::palette::kTeal, "privacy settings button");

    // Sound and vibration started on, as the zero counts above show, so one click each turns them
    // off; music is already off and is left alone.
    popup->OnToggleSoundClicked();
    popup->OnToggleVibrationClicked();
    f = Shoot("popup_settings_all_off");
    EXPECT_GT(RedInIcon(f, popup->toggleSound.get()), 100) << "sound off: the muted speaker";
    EXPECT_GT(RedInIcon(f, popup->toggleMusic.get()), 200);
    EXPECT_GT(RedInIcon(f, popup->toggleVibration.get()), 200) << "vibration off: the no-sign";
}

TEST_F(ScreensScreenshot, LoadFailedPopup) {
    Backdrop();
    UiManager* ui = Registry();
    ui->loading = BuildLoadingOverlay(&ui->sceneObject());
    ui->popupLoadFailed = BuildPopupLoadFailed(&ui->sceneObject());
    ui->ShowLoading();
    ui->ShowPopupLoadFailed(LevelManager::GetCurrentLevelData());
    const render::Image f = Shoot("popup_load_failed");
    // This also fails if the loading overlay, shown first, covers the popup.
    ExpectButton(f, ui->popupLoadFailed->sceneObject(), "Retry", kit::palette::kCoral);
}

TEST_F(ScreensScreenshot, RatePopup) {
    Backdrop();
    UiManager* ui = Registry();
    ui->popupRate = BuildPopupRate(&ui->sceneObject());
    ui->ShowPopupRate();
    const render::Image f = Shoot("popup_rate");
    ExpectButton(f, ui->popupRate->sceneObject(), "Rate", kit::palette::kCoral);
}

TEST_F(ScreensScreenshot, NoConnectionPopup) {
    Backdrop();
    UiManager* ui = Registry();
    ui->popupCheckInternet = BuildPopupCheckInternet(&ui->sceneObject());
    // No Show method is called here: the changed answer and a frame to act on it are what bring
    // the popup up.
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
    const render::Image f = Shoot("tutorial");
    // The tutorial field refers to the scene object itself, so it is searched directly, unlike the
    // popups, which go through sceneObject().
    ExpectButton(f, *ui->tutorial, "Play", kit::palette::kCoral);
}

}  // namespace
}  // namespace hc::game::testing
