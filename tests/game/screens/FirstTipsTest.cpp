// The first-time tips in the shipped play scene on the fixed clock, by simulated fingers: on the
// third level the hint tip and then the quest tip, the compass tip once it can be used; each once
// for good, never over a star in flight, a hint or a win, and never again after a restart. Then
// the three tips drawn offscreen on a 9:16 phone with the shipped third level.
#include <gtest/gtest.h>

#include "engine/core/BuildPaths.h"
#include "engine/render/Render.h"
#include "game/framework/LocalStorage.h"
#include "game/overlay/HighlightUI.h"
#include "game/overlay/HighlightUIText.h"
#include "game/screens/BtnCompass.h"
#include "game/screens/FirstTips.h"
#include "game/screens/SceneKit.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

const char* const kTipKeys[] = {StoredKeys::kIsTipHintShown, StoredKeys::kIsTipQuestShown,
                                StoredKeys::kIsTipCompassShown};

class FirstTipsTest : public HudTest {
public:
    void SetUp() override {
        HudTest::SetUp();
        for (const char* key : kTipKeys) h.store->DeleteKey(key);  // a player new to the tips
    }
    bool Showing() { return HighlightUI::IsShowing(); }
    // The key of the tip on screen, "" when none.
    std::string TipOnScreen() {
        auto* tips = Engine::Current().FindObjectOfType<FirstTips>();
        if (!tips || tips->showing() < 0 || !Showing()) return "";
        return tips->tips[size_t(tips->showing())].key;
    }
    std::string Text() {
        SceneObject* t = HighlightUI::Instance()->sceneObject().FindChild("text");
        return t && t->activeInHierarchy() ? t->GetComponent<ui::Label>()->text : "";
    }
    bool Stored(const char* key) { return h.store->GetInt(key, 0) == 1; }
    // A touch on the dimmed top of the screen, and the fade out.
    void TouchTheDim() {
        Tap({270, 900});
        h.StepSeconds(0.4);
    }
    BtnCompass& Compass() { return *Hud().btnCompass->GetComponent<BtnCompass>(); }
    // The window left open by the panels, in screen pixels.
    static Rect Window() {
        const Padding p = HighlightUI::Padding();
        const Vec2 s = HighlightUI::ScreenPixels();
        return Rect{p.left, p.bottom, s.x - p.left - p.right, s.y - p.top - p.bottom};
    }
    static bool Inside(const Rect& outer, SceneObject& o) {
        const auto c = o.GetComponent<RectTransform>()->GetWorldCorners();
        return c[0].x >= outer.x - 0.5f && c[0].y >= outer.y - 0.5f &&
               c[2].x <= outer.x + outer.width + 0.5f && c[2].y <= outer.y + outer.height + 0.5f;
    }
};

TEST_F(FirstTipsTest, OnTheThirdLevelEachButtonsTipShowsOnceAndATouchSendsItAway) {
    AddLevel("3", ManyItems(6, 3));
    StartGame();
    EXPECT_FALSE(Showing());  // the buttons pop in first
    h.StepSeconds(1.2);
    ASSERT_EQ(TipOnScreen(), StoredKeys::kIsTipHintShown);
    EXPECT_NE(Text().find("hint"), std::string::npos);
    EXPECT_TRUE(Stored(StoredKeys::kIsTipHintShown));
    EXPECT_TRUE(Inside(Window(), *Hud().hintButton));
    // The text sits beside the button, in the wide band at its left, towards it.
    auto* label =
        HighlightUI::Instance()->sceneObject().FindChild("text")->GetComponent<ui::Label>();
    EXPECT_EQ(label->alignment, ui::TextAnchor::MiddleRight);
    EXPECT_EQ(label->font, ui::FontFamily::Comfortaa);
    EXPECT_EQ(label->color, Color(1, 1, 1, 1));

    // The dim takes the touch: the painting under it is not touched.
    const int hints = Game::HintQty();
    TouchTheDim();
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Game::HintQty(), hints);
    EXPECT_EQ(View()->foundItemCount, 0);
    h.StepSeconds(0.3);
    EXPECT_FALSE(Showing());  // a calm second of its own before the next
    h.StepSeconds(1);
    ASSERT_EQ(TipOnScreen(), StoredKeys::kIsTipQuestShown);
    EXPECT_TRUE(Inside(Window(), *Hud().btnDailyQuest));
    EXPECT_NE(Text().find("quests"), std::string::npos);
    TouchTheDim();

    // The compass's tip once it has charged; pressing the compass through the window both
    // answers the tip and uses the compass.
    ASSERT_TRUE(h.StepUntil([&] { return Compass().currentCooldown == 0; }, 60 * 30));
    EXPECT_FALSE(Showing());
    h.StepSeconds(1.2);
    ASSERT_EQ(TipOnScreen(), StoredKeys::kIsTipCompassShown);
    EXPECT_TRUE(Inside(Window(), *Hud().btnCompass));
    TapControl(*Hud().btnCompass);
    EXPECT_TRUE(Compass().onCompassActive);
    h.StepSeconds(0.4);
    EXPECT_FALSE(Showing());
    for (const char* key : kTipKeys) EXPECT_TRUE(Stored(key)) << key;

    // None of them again, in this level or the next.
    h.StepSeconds(80);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(h.log.Contains("dismiss called without showing the highlight."));
}

TEST_F(FirstTipsTest, NoTipWhileAStarFliesAHintPointsOrTheWinRuns) {
    AddLevel("3", ManyItems(4, 2));
    StartGame();
    // A hint pressed at once: no tip while it points, the tip after its item is found.
    TapControl(*Hud().hintButton);
    ASSERT_TRUE(View()->hintItem);
    h.StepSeconds(3);
    EXPECT_FALSE(Showing());
    CollectableItem* hinted = View()->hintItem.get();
    FindItem(*hinted);
    ASSERT_EQ(View()->foundItemCount, 1);
    EXPECT_EQ(ActiveStars(), 1);
    for (int i = 0; i < 60 && ActiveStars() > 0; ++i) {
        EXPECT_FALSE(Showing());
        h.Step();
    }
    h.StepSeconds(1.2);
    EXPECT_EQ(TipOnScreen(), StoredKeys::kIsTipHintShown);
    TouchTheDim();

    // The rest found one after another, the last before the quest tip can show: the win
    // sequence runs without it, and the quest tip waits for a level of its own.
    for (CollectableItem* item : Items())
        if (!item->IsFound()) FindItem(*item);
    ASSERT_TRUE(View()->IsComplete);
    h.StepSeconds(6);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(Stored(StoredKeys::kIsTipQuestShown));
}

TEST_F(FirstTipsTest, ATipSeenBeforeARestartNeverShowsAgainEvenIfTheGameEndedUnderIt) {
    AddLevel("3", ManyItems(6, 3));
    h.engine.scenes().Register("Again", [this](Scene&) { BuildScene(); });
    StartGame();
    h.StepSeconds(1.2);
    ASSERT_EQ(TipOnScreen(), StoredKeys::kIsTipHintShown);
    // The game ends with the tip on screen and starts again on the same store.
    h.engine.scenes().Load("Again");
    ASSERT_TRUE(WaitForLoad());
    h.Step(2);
    EXPECT_FALSE(Showing());
    h.StepSeconds(1.2);
    EXPECT_EQ(TipOnScreen(), StoredKeys::kIsTipQuestShown);
    TouchTheDim();
    h.engine.scenes().Load("Again");
    ASSERT_TRUE(WaitForLoad());
    h.StepSeconds(5);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(Stored(StoredKeys::kIsTipCompassShown));  // still to come, when it charges
}

// ---- how they look ----

class TipsScreenshot : public FirstTipsTest {
public:
    void SetUp() override {
        FirstTipsTest::SetUp();
        loader.SetContentRoot(std::filesystem::path(hc::SourceDir()) / "content");
        LevelManager::SetLevelCollectionData(nullptr);  // the shipped list
        auto& levels = LevelManager::GetLevelCollectionData()->levelDatas;
        if (levels.size() < 3) GTEST_SKIP() << "no shipped levels";
        if (!UseOffscreen()) GTEST_SKIP() << "no offscreen device";
        h.engine.Service<RenderService>().UseNull(540, 960);
        for (int i = 0; i < 2; ++i) levels[size_t(i)]->Completed();
        h.store->SetInt(StoredKeys::kIsTutorialComplete, 1);  // found items on the first levels
    }
    render::Image Shoot(const std::string& name) {
        auto& rs = h.engine.Service<RenderService>();
        rs.UseOffscreen(540, 960, 4);
        h.Step();
        rs.RenderFrame();
        render::Image frame = rs.LastFrame();
        rs.UseNull(540, 960);
        const std::string dir = std::string(hc::testing::BinaryDir()) + "/screens";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(render::WritePng(frame, dir + "/" + name + ".png"));
        return frame;
    }
    static Color At(const render::Image& f, Vec2 p) {
        const uint8_t* c = f.Pixel(int(p.x), f.height - 1 - int(p.y));
        return Color(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1);
    }
    static float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
    // White pixels (the tip's text) inside the text's rectangle.
    static int WhiteIn(const render::Image& f) {
        SceneObject* t = HighlightUI::Instance()->sceneObject().FindChild("text");
        return t ? PixelsLike(f, *t, Color(1, 1, 1, 1), 0.06f) : 0;
    }
    // What a tip must show: the screen dimmed outside the window, the button bright inside it, a
    // soft round edge (the window's corner dim, its middle clear), and white text beside it.
    void ExpectTipLook(const render::Image& dim, const render::Image& clear, SceneObject& button,
                       Color buttonColour) {
        const Rect w = Window();
        for (Vec2 p : {Vec2{100, 600}, Vec2{270, 850}, Vec2{60, 200}}) {
            EXPECT_LT(Luma(At(dim, p)), Luma(At(clear, p)) * 0.6f + 0.02f) << p.x << "," << p.y;
            EXPECT_GT(Luma(At(clear, p)), 0.05f);
        }
        const Vec2 corner{w.x + 2, w.y + 2};
        EXPECT_LT(Luma(At(dim, corner)), Luma(At(clear, corner)) * 0.6f + 0.02f);
        const int bright = PixelsLike(dim, button, buttonColour, 0.08f);
        EXPECT_GT(bright, 0.8f * float(PixelsLike(clear, button, buttonColour, 0.08f)));
        EXPECT_GT(bright, 300);
        EXPECT_GT(WhiteIn(dim), 400);
    }
};

TEST_F(TipsScreenshot, TheThreeTipsDimTheScreenAroundTheirButtonWithWhiteTextBesideIt) {
    StartGame();
    ASSERT_EQ(Driver()->levelData->name, "3");
    h.StepSeconds(0.6);
    const render::Image before = Shoot("tip-none");
    h.StepSeconds(0.8);
    ASSERT_EQ(TipOnScreen(), StoredKeys::kIsTipHintShown);
    h.StepSeconds(0.3);  // faded in
    ExpectTipLook(Shoot("tip-hint"), before, *Hud().hintButton, kit::palette::kSunshine);
    TouchTheDim();

    h.StepSeconds(1.2);
    ASSERT_EQ(TipOnScreen(), StoredKeys::kIsTipQuestShown);
    h.StepSeconds(0.3);
    ExpectTipLook(Shoot("tip-quest"), before, *Hud().btnDailyQuest, kit::palette::kWhite);
    TouchTheDim();

    ASSERT_TRUE(h.StepUntil([&] { return Compass().currentCooldown == 0; }, 60 * 30));
    const render::Image charged = Shoot("tip-compass-before");
    h.StepSeconds(1.5);
    ASSERT_EQ(TipOnScreen(), StoredKeys::kIsTipCompassShown);
    ExpectTipLook(Shoot("tip-compass"), charged, *Hud().btnCompass, kit::palette::kWhite);
}

}  // namespace
