// The video button pulses on real time, restarting every cycle, and stops when asked.
#include "game/screens/VideoButton.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/app/GameFixture.h"

namespace hc::game::testing {
namespace {

class VideoButtonTest : public GameTest {};

TEST_F(VideoButtonTest, PulsesOnRealTimeAndStops) {
    SceneObject* o = CreateObject("Video");
    o->AddComponent<RectTransform>();
    auto* b = o->AddComponent<VideoButton>();
    h.engine.time().timeScale = 0;  // the game's clock stopped: the pulse goes on
    // The largest scale over a stretch of frames.
    auto peak = [&](double seconds) {
        float most = 0;
        for (int i = 0; i < int(seconds * 60); ++i) {
            h.Step(1);
            most = std::max(most, b->GetScale());
        }
        return most;
    };
    EXPECT_FLOAT_EQ(peak(0.95), 1.f) << "a second's rest first";
    EXPECT_GT(peak(0.5), 1.13f) << "two swells, the second to 1.15";
    EXPECT_NEAR(b->GetScale(), 1.f, 0.01f);
    EXPECT_FLOAT_EQ(peak(0.9), 1.f) << "the loop rests again";
    EXPECT_GT(peak(0.5), 1.13f);
    ASSERT_TRUE(b->GetTween(VideoButton::kCtaName));
    b->StopCTA();
    EXPECT_FALSE(b->GetTween(VideoButton::kCtaName));
    const float held = b->GetScale();
    h.StepSeconds(1.5);
    EXPECT_FLOAT_EQ(b->GetScale(), held);
}

}  // namespace
}  // namespace hc::game::testing
