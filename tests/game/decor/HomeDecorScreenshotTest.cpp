// The decoration scene drawn offscreen on a 9:16 phone, written to screens/decor_*.png beside the
// tests to be looked at: the room at its normal size, decoration mode with three cards (the
// dearest one greyed, and locked with the colour-blind marks on, in grey scale too), a star on its
// way into the room, and the completion panel. Each shot checks what it shows.
#include <gtest/gtest.h>

#include <cmath>

#include "game/screens/SceneKit.h"
#include "game/services/ComfortManager.h"
#include "tests/game/decor/DecorFixture.h"
#include "tests/support/Pixels.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

class HomeDecorScreenshotTest : public DecorTest {
public:
    void SetUp() override {
        DecorTest::SetUp();
        if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device";
        UseShippedContent();
    }
    render::Image Shot(const std::string& name) {
        const std::filesystem::path dir =
            std::filesystem::path(hc::testing::BinaryDir()) / "screens";
        std::filesystem::create_directories(dir);
        h.Step();
        RenderService& rs = h.engine.Service<RenderService>();
        EXPECT_TRUE(rs.Screenshot((dir / ("decor_" + name + ".png")).string()));
        return rs.LastFrame();
    }
    // Pixels within `tolerance` of `colour` in a rectangle of screen pixels (y up).
    static int PixelsLike(const render::Image& f, Vec2 lo, Vec2 hi, Color colour,
                          float tolerance = 0.08f) {
        int n = 0;
        for (int y = std::max(0, int(lo.y)); y < std::min(f.height, int(hi.y)); ++y)
            for (int x = std::max(0, int(lo.x)); x < std::min(f.width, int(hi.x)); ++x) {
                const uint8_t* p = f.Pixel(x, f.height - 1 - y);
                n += std::abs(p[0] / 255.f - colour.r) < tolerance &&
                     std::abs(p[1] / 255.f - colour.g) < tolerance &&
                     std::abs(p[2] / 255.f - colour.b) < tolerance;
            }
        return n;
    }
    static int PixelsLike(const render::Image& f, SceneObject& o, Color colour) {
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) return 0;
        const auto c = rt->GetWorldCorners();
        return PixelsLike(f, Vec2(c[0]), Vec2(c[2]), colour);
    }
    // Pixels of strong colour (far from grey) around a screen point.
    static int Colourful(const render::Image& f, Vec2 at, float radius) {
        int n = 0;
        for (int y = int(at.y - radius); y < int(at.y + radius); ++y)
            for (int x = int(at.x - radius); x < int(at.x + radius); ++x) {
                if (x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
                const uint8_t* p = f.Pixel(x, f.height - 1 - y);
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                n += hi - lo > 90;
            }
        return n;
    }
    Vec2 ScreenOf(Vec3 world) {
        return Vec2(Creator()->gameCamera->GetCamera()->WorldToScreenPoint(world));
    }
};

TEST_F(HomeDecorScreenshotTest, TheRoomAtItsNormalSize) {
    // The couch (0) and the television (4) are placed, the rest wait as soft silhouettes.
    h.store->SetString(
        "RoomDecorSaveData",
        R"({"0":true,"1":false,"2":false,"3":false,"4":true,"5":false,"6":false,"7":false})");
    h.store->SetInt("RoomDecorCoin", 45000);
    Start();
    const render::Image f = Shot("room");
    EXPECT_GT(PixelsLike(f, *Find("BtnPlay"), kit::palette::kCoral), 2000) << "the play button";
    EXPECT_GT(PixelsLike(f, *Find("BtnOpenDecor"), kit::palette::kTeal), 1000) << "decorate";
    EXPECT_EQ(CoinText(), "45000");
    const Vec2 tv = ScreenOf(View()->Item(4)->transform().position());
    const Vec2 clock = ScreenOf(View()->Item(6)->transform().position());
    EXPECT_GT(Colourful(f, tv, 30), 300) << "a placed item is in full colour";
    EXPECT_LT(Colourful(f, clock, 20), 40) << "an unplaced one is a grey silhouette";
}

TEST_F(HomeDecorScreenshotTest, DecorationModeWithThreeCardsOneTooDear) {
    h.store->SetInt("RoomDecorCoin", 17500);  // the cards cost 14000, 17000 and 18000
    h.Make("ComfortManager")->AddComponent<ComfortManager>();
    Start();
    OpenShop();
    const render::Image f = Shot("shop");
    const auto cards = Ui().OfferedCards();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_GT(PixelsLike(f, cards[0]->priceImage->sceneObject(), kit::palette::kSunshine), 1500);
    EXPECT_GT(PixelsLike(f, cards[1]->priceImage->sceneObject(), kit::palette::kSunshine), 1500);
    EXPECT_GT(PixelsLike(f, cards[2]->priceImage->sceneObject(), kit::palette::kGrey), 1500)
        << "too dear: grey";
    EXPECT_EQ(cards[2]->price->text, "18000");
    ASSERT_TRUE(cards[0]->dearMark && cards[2]->dearMark);
    SceneObject* locked = cards[2]->dearMark->mark.get();
    SceneObject* coin = cards[2]->dearMark->plain.get();
    ASSERT_TRUE(locked && coin);
    EXPECT_FALSE(locked->activeSelf()) << "marks off: the plain shop, a coin on every card";
    EXPECT_TRUE(coin->activeSelf());

    // With the colour-blind marks switched on, at once: too dear also reads by shape, a lock in
    // place of the coin and the price struck through, and the difference holds in grey scale.
    ComfortManager::instance->SetShapeMarks(true);
    const render::Image grey = Grey(Shot("shop_marks"));
    EXPECT_TRUE(render::WritePng(
        grey, std::string(hc::testing::BinaryDir()) + "/screens/decor_shop_marks_grey.png"));
    EXPECT_TRUE(locked->activeSelf());
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_FALSE(cards[0]->dearMark->mark->activeSelf()) << "an affordable card keeps its coin";
    EXPECT_TRUE(cards[0]->dearMark->plain->activeSelf());
    SceneObject* disc = locked->FindChild("Disc");
    ASSERT_TRUE(disc);
    EXPECT_GT(MeanDifference(grey, *disc, *cards[0]->dearMark->plain), 0.08f)
        << "the lock is no coin, in grey too";
    EXPECT_LT(MeanDifference(grey, *cards[1]->dearMark->plain, *cards[0]->dearMark->plain), 0.03f)
        << "two coins look alike";
    SceneObject* strike = locked->FindChild("Strike");
    ASSERT_TRUE(strike);
    EXPECT_GT(DarkPixelsIn(grey, *strike, 0.3f), 100) << "the struck price";
    ComfortManager::instance->SetShapeMarks(false);
    h.Step();
    EXPECT_FALSE(locked->activeSelf()) << "and off again at once";
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_TRUE(Find("UnlockBox"));
    EXPECT_EQ(Ui().unlockText->text, "Unlock 0/8 items");
    EXPECT_FALSE(Find("BtnPlay")) << "the menu is hidden in decoration mode";
}

TEST_F(HomeDecorScreenshotTest, AStarOnItsWayIntoTheRoom) {
    h.store->SetInt("RoomDecorCoin", 100000);
    Start();
    OpenShop();
    Tap(Card(1)->sceneObject());
    h.StepSeconds(1.0);
    ASSERT_EQ(Creator()->starEffects.size(), 1u);
    SceneObject* star = Creator()->starEffects[0].get();
    ASSERT_TRUE(star->activeSelf());
    const render::Image f = Shot("star");
    EXPECT_GT(PixelsLike(f, ScreenOf(star->transform().position()) - Vec2(25),
                         ScreenOf(star->transform().position()) + Vec2(25),
                         Color::FromHex(0xFFAC33), 0.12f),
              200)
        << "the star";
}

TEST_F(HomeDecorScreenshotTest, TheCompletionPanel) {
    h.store->SetString(
        "RoomDecorSaveData",
        R"({"0":true,"1":true,"2":true,"3":true,"4":true,"5":true,"6":true,"7":false})");
    h.store->SetInt("RoomDecorCoin", 30000);
    Start();
    OpenShop();
    Tap(Card(7)->sceneObject());
    h.StepSeconds(1.8);  // the panel is up, the confetti still falling
    ASSERT_TRUE(WinUi().IsShown());
    const render::Image f = Shot("completed");
    EXPECT_EQ(WinUi().titleBox->text, "Living Room Completed!");
    EXPECT_GT(PixelsLike(f, *WinUi().box, kit::palette::kCream), 40000) << "the card";
    EXPECT_GT(PixelsLike(f, *Find("BtnNextRoom"), kit::palette::kCoral), 2000);
    SceneObject& cover = WinUi().icon->sceneObject();
    auto* rt = cover.GetComponent<RectTransform>();
    const auto c = rt->GetWorldCorners();
    EXPECT_GT(Colourful(f, (Vec2(c[0]) + Vec2(c[2])) * 0.5f, 100), 2000) << "the room's cover";
}

}  // namespace
