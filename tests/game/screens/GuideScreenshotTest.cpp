// The compass and the guided first level drawn offscreen on a 9:16 phone in the shipped play
// scene with the shipped levels, written to screens/<name>.png in the build folder to be looked
// at; each shot checks that what it is about is on screen.
#include <gtest/gtest.h>

#include "engine/core/BuildPaths.h"
#include "engine/render/Render.h"
#include "game/level/IndicatorCompass.h"
#include "game/level/IndicatorDir.h"
#include "game/level/Tutorial1.h"
#include "game/screens/BtnCompass.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class GuideScreenshot : public HudTest {
public:
    void SetUp() override {
        HudTest::SetUp();
        loader.SetContentRoot(std::filesystem::path(hc::SourceDir()) / "content");
        LevelManager::SetLevelCollectionData(nullptr);  // the shipped list
        if (LevelManager::GetLevelCollectionData()->levelDatas.size() < 3)
            GTEST_SKIP() << "no shipped levels";
        if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device";
        // Drawn only for the shots: the software renderer is slow for seconds of play.
        h.engine.Service<RenderService>().UseNull(540, 960);
        std::filesystem::create_directories(Dir());
    }
    static std::string Dir() { return std::string(hc::testing::BinaryDir()) + "/screens"; }
    render::Image Shoot(const std::string& name) {
        auto& rs = h.engine.Service<RenderService>();
        rs.UseOffscreen(540, 960, 4);
        h.Step();
        rs.RenderFrame();
        render::Image frame = rs.LastFrame();
        rs.UseNull(540, 960);
        EXPECT_TRUE(render::WritePng(frame, Dir() + "/" + name + ".png"));
        return frame;
    }
    // The colour at a screen pixel (origin lower left).
    static Color At(const render::Image& f, Vec2 p) {
        const uint8_t* c = f.Pixel(int(p.x), f.height - 1 - int(p.y));
        return Color(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1);
    }
    static bool Near(Color a, Color b, float tol = 0.1f) {
        return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
    }
    // How many pixels of colour `c` lie within `radius` of `centre`.
    static int CountNear(const render::Image& f, Vec2 centre, float radius, Color c,
                         float tol = 0.1f) {
        int n = 0;
        for (int y = int(centre.y - radius); y <= int(centre.y + radius); ++y)
            for (int x = int(centre.x - radius); x <= int(centre.x + radius); ++x)
                if (x >= 0 && y >= 0 && x < f.width && y < f.height &&
                    glm::length(Vec2(x, y) - centre) <= radius &&
                    Near(At(f, {float(x), float(y)}), c, tol))
                    ++n;
        return n;
    }
    void StartAt(int level) {
        for (int i = 0; i + 1 < level; ++i)
            LevelManager::GetLevelCollectionData()->levelDatas[size_t(i)]->Completed();
        StartGame();
    }
    BtnCompass& Compass() { return *Hud().btnCompass->GetComponent<BtnCompass>(); }
};

const Color kCoral = Color::FromHex(0xFF6B5B);
const Color kInk = Color::FromHex(0x2B2D42);

TEST_F(GuideScreenshot, TheCompassRechargingPointingAndArriving) {
    StartAt(3);
    h.StepSeconds(3);
    render::Image recharge = Shoot("compass-recharge");
    const Vec2 box = PixelOf(*Compass().boxDesc);
    EXPECT_GT(CountNear(recharge, box, 12, kInk), 20) << "the MM:SS box";

    ASSERT_TRUE(h.StepUntil([&] { return Compass().currentCooldown == 0; }, 60 * 30));
    TapControl(Compass().img->sceneObject());
    ASSERT_TRUE(View()->compassItem);
    // The item off to the upper left of the origin.
    IndicatorDir& dir = *IndicatorDir::Instance();
    auto place = [&](Vec2 offset) {
        const Vec3 o = dir.OriginPoint();
        Transform& t = View()->compassItem->transform();
        t.SetPosition({o.x - offset.x, o.y - offset.y, t.position().z});
    };
    place({300, -260});
    h.StepSeconds(1);
    render::Image pointing = Shoot("compass-pointing");
    const Vec2 origin = dir.OriginPixel();
    const Vec2 along = glm::normalize(Vec2(-300, 260));
    EXPECT_GT(CountNear(pointing, origin + along * 100.f * 0.5f, 10, kCoral), 20) << "the shaft";
    EXPECT_LT(CountNear(pointing, origin - along * 100.f * 0.5f, 10, kCoral), 5)
        << "nothing behind";
    EXPECT_TRUE(Compass().countdownBox->activeInHierarchy());

    place({40, 30});
    h.Step(2);
    render::Image arrival = Shoot("compass-arrival");
    EXPECT_FALSE(IndicatorManager::instance->indicatorCompass->image->activeSelf());
    // The ring round the origin.
    int ring = 0;
    for (int a = 0; a < 360; a += 30) {
        const float r = a * 3.14159265f / 180;
        ring += CountNear(arrival, origin + Vec2(std::cos(r), std::sin(r)) * 100.f * 0.5f, 3,
                          Color::FromHex(0xDD2E44), 0.15f) > 0;
    }
    EXPECT_GE(ring, 8) << "the arrival ring";
}

TEST_F(GuideScreenshot, EachStepOfTheGuidedFirstLevel) {
    StartAt(1);
    auto* t = View()->sceneObject().GetComponentInChildren<Tutorial1>(true);
    ASSERT_NE(t, nullptr);
    h.StepSeconds(0.5);
    render::Image tap = Shoot("guide-1-tap-the-first-item");
    const Vec2 first = ScreenOf(t->firstItem->transform().position());
    // The hand stands just above the item, pointing down at it.
    const Vec2 hand =
        ScreenOf(t->handClickTut->sceneObject().children()[0]->transform().position());
    EXPECT_GT(hand.y, first.y);
    EXPECT_NEAR(hand.x, first.x, 2);
    EXPECT_GT(CountNear(tap, hand, 14, Color::FromHex(0xFFDC5D), 0.12f), 40) << "the yellow hand";

    FindItem(*t->firstItem);
    h.StepSeconds(0.2);
    render::Image pop = Shoot("guide-2-zoom-guide-pops-in");
    // At scale 30 the guide's badge covers the middle of the screen in sunshine.
    EXPECT_TRUE(Near(At(pop, {40, 400}), Color::FromHex(0xFFC94A), 0.12f));

    h.StepSeconds(1.5);
    render::Image pinch = Shoot("guide-3-pinch-to-zoom");
    EXPECT_TRUE(t->handZoomTut->sceneObject().activeInHierarchy());
    const Vec2 bubble = PixelOf(*t->handZoomTut->sceneObject().FindChild("Bubble"));
    EXPECT_TRUE(Near(At(pinch, bubble + Vec2(200, 0)), Color::FromHex(0xFFF6E5))) << "the bubble";

    Pinch(ScreenOf(t->secondItem->transform().position()), 2.8f, 24);
    h.StepSeconds(0.5);
    ASSERT_GT(View()->transform().localScale().x, Tutorial1::kStep2Zoom);
    render::Image second = Shoot("guide-4-the-second-item");
    EXPECT_FALSE(t->step2->sceneObject().activeInHierarchy());
    const Vec2 hand2 = ScreenOf(t->hand2->sceneObject().children()[0]->transform().position());
    EXPECT_GT(CountNear(second, hand2, 14, Color::FromHex(0xFFDC5D), 0.12f), 40)
        << "the second hand";
}

}  // namespace
