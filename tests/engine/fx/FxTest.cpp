/*
 * Steps a test engine through set stretches of time and checks what particle effects, screen
 * faders and the loading screen have done by then. The times are chosen to fall clearly before or
 * after a lifetime, fade or wait ends. The loading screen's target is shared by all tests, so
 * those that change it put it back.
 */
#include <gtest/gtest.h>

#include "engine/fx/Fx.h"
#include "engine/render/ParticleRenderer.h"
#include "tests/support/Harness.h"

using namespace hc;

namespace {

class FxTest : public hc::testing::HarnessTest {};

TEST_F(FxTest, ABurstEmitsAtOnceThenDiesOutAndCanSwitchItsObjectOff) {
    SceneObject* o = h.Make("burst");
    auto* fx = o->AddComponent<ParticleEffect>();
    fx->settings = ParticleEffect::Burst({Color(1, 0, 0)});
    fx->settings.burstCount = 10;
    // Equal limits give all ten particles the same life, so they are all alive at 0.25 seconds and
    // all gone at 0.55.
    fx->settings.lifetimeMin = fx->settings.lifetimeMax = 0.5f;
    fx->deactivateOnEnd = true;
    fx->Play();
    auto* renderer = o->GetComponent<ParticleRenderer>();
    // The test never added a renderer; the effect brings its own.
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->particles.size(), 10u);
    EXPECT_TRUE(fx->IsPlaying());
    h.StepSeconds(0.25);
    EXPECT_EQ(fx->AliveCount(), 10u);
    h.StepSeconds(0.3);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_TRUE(renderer->particles.empty());
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(FxTest, ConfettiEmitsOverTimeAndStopClearsOnRequest) {
    SceneObject* o = h.Make("confetti");
    auto* fx = o->AddComponent<ParticleEffect>();
    fx->settings = ParticleEffect::Confetti(1080, 1920, {Color(1, 1, 0), Color(0, 1, 1)});
    fx->Play();
    // Unlike the burst, this effect has nothing to show until time has passed.
    EXPECT_EQ(fx->AliveCount(), 0u);
    h.StepSeconds(1);
    const size_t afterOne = fx->AliveCount();
    EXPECT_GT(afterOne, 100u);  // 135 a second
    h.StepSeconds(1);
    EXPECT_GT(fx->AliveCount(), afterOne);
    // A plain stop leaves the living particles in place; passing true removes them at once.
    fx->Stop();
    EXPECT_GT(fx->AliveCount(), 0u);
    fx->Stop(true);
    EXPECT_EQ(fx->AliveCount(), 0u);
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(FxTest, FadersAnswerRequestsForTheirIdOnRealTimeWhenAsked) {
    auto* a = h.Make("a")->AddComponent<ScreenFader>();
    auto* b = h.Make("b")->AddComponent<ScreenFader>();
    // The request below keeps its default id, so only the other fader answers it.
    b->faderId = 1;
    a->SetAlpha(1);
    b->SetAlpha(1);
    h.engine.time().timeScale = 0;
    FadeRequest r;
    r.duration = 1.5f;
    r.ignoreTimeScale = true;
    ScreenFader::FadeOut(r);
    h.StepSeconds(0.75);
    // 0.75 of 1.5 seconds is half the fade, so alpha is near 0.5. The next 0.8 seconds pass the
    // end and leave it at 0.
    EXPECT_NEAR(a->alpha(), 0.5f, 0.02f);
    EXPECT_EQ(b->alpha(), 1.f);
    h.StepSeconds(0.8);
    EXPECT_EQ(a->alpha(), 0.f);
    r.ignoreTimeScale = false;
    ScreenFader::FadeIn(r);
    h.StepSeconds(1);
    EXPECT_EQ(a->alpha(), 0.f);  // frozen with the time scale at 0
}

// Changes the target after the base class has started, so the new name counts only if the target
// is read later than that.
struct PickingLoadingScreen : LoadingScreen {
    std::string pick;
    void OnStart() override {
        LoadingScreen::OnStart();
        targetScene = pick;
    }
};

TEST_F(FxTest, TheLoadingScreenReadsItsTargetAfterTheOpeningFade) {
    std::string built;
    h.engine.scenes().Register("Game", [&](Scene&) { built = "Game"; });
    h.engine.scenes().Register("HomeDecor", [&](Scene&) { built = "HomeDecor"; });
    LoadingScreen::targetScene = "HomeDecor";
    auto* screen = h.Make("loading")->AddComponent<PickingLoadingScreen>();
    screen->fader = h.Make("fader")->AddComponent<ScreenFader>();
    screen->pick = "Game";
    h.Step();
    EXPECT_EQ(built, "");
    EXPECT_TRUE(h.StepUntil([&] { return !built.empty(); }, 600));
    EXPECT_EQ(built, "Game");
    // The target is static and would otherwise carry over into the next test.
    LoadingScreen::targetScene = "HomeDecor";
}

TEST_F(FxTest, ALoadingScreenWithoutATargetStaysAndSaysSo) {
    LoadingScreen::targetScene = "";
    h.Make("loading")->AddComponent<LoadingScreen>();
    h.StepSeconds(3);
    EXPECT_TRUE(h.log.Contains("no target scene", LogLevel::Warning));
    LoadingScreen::targetScene = "HomeDecor";
}

}  // namespace
