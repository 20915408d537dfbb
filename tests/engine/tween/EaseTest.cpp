/*
 * Checks the easing curves as plain functions from progress to value, without an engine or frames.
 * One test walks every curve for what they all share: exact ends, clamping and a name that
 * converts back to the same curve. The others compare sample points with the formulas, measure how
 * far the overshooting curves leave the 0 to 1 range, and look up an unknown name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Tween.h"
#include "tests/support/Harness.h"

using namespace hc;

namespace {

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < kEaseCount; ++i) {
        // The cast relies on the curves being numbered from 0 to kEaseCount - 1 without gaps.
        const Ease e = Ease(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(Evaluate(e, 0.f), 0.f);
        EXPECT_EQ(Evaluate(e, 1.f), 1.f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.f);  // out-of-range progress is clamped
        EXPECT_EQ(Evaluate(e, 1.5f), 1.f);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
    }
}

TEST(EaseTest, KnownValuesOfTheStandardFormulas) {
    // The expected values can be worked out by hand: InExpo at 0.5 is 2^(10 * 0.5 - 10) = 2^-5 =
    // 0.03125.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},    {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},    {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, BackAndElasticOvershoot) {
    float maxOutBack = 0, minInBack = 0, maxOutElastic = 0;
    // Leaves out both ends, where every curve is exactly 0 or 1.
    for (int i = 1; i < 100; ++i) {
        const float t = float(i) / 100.f;
        maxOutBack = std::max(maxOutBack, Evaluate(Ease::OutBack, t));
        minInBack = std::min(minInBack, Evaluate(Ease::InBack, t));
        maxOutElastic = std::max(maxOutElastic, Evaluate(Ease::OutElastic, t));
    }
    EXPECT_NEAR(maxOutBack, 1.1f, 0.01f);  // 1.70158 gives a 10% overshoot
    EXPECT_NEAR(minInBack, -0.1f, 0.01f);
    EXPECT_GT(maxOutElastic, 1.f);
}

TEST(EaseTest, UnknownNameIsReportedAndEmpty) {
    LogCapture log;
    EXPECT_FALSE(EaseFromName("OutWobble").has_value());
    EXPECT_TRUE(log.Contains("OutWobble", LogLevel::Warning));
}

}  // namespace
