/*
 * Checks number shortening, the math helpers and the random helpers against fixed tables and
 * ranges. The first two tests compare exact results, with a small tolerance where a float is
 * converted there and back. The last one draws repeatedly and tests only the bounds, so it depends
 * on no particular random sequence.
 */
#include <gtest/gtest.h>

#include "game/framework/NumberHelper.h"
#include "tests/support/Harness.h"

using namespace hc::game;

namespace {

TEST(NumberHelperTest, ShortensWithTheMagnitudeSuffix) {
    // The suffix is picked before rounding: 999999 is 999.999 thousands, which rounds to 1000 and
    // stays "1000K" instead of turning into "1M". Two decimals are kept at most and trailing zeros
    // are dropped, so 1500000 gives "1.5M".
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {-5, "-5"},
        {7, "7"},
        {999, "999"},
        {1000, "1K"},
        {1234, "1.23K"},
        {1500000, "1.5M"},
        {999999, "1000K"},
        // 1015 / 1000 is 1.01499998 in single precision, so it rounds down.
        {50000, "50K"},
        {1005, "1K"},
        {1015, "1.01K"},
        {2500000000, "2.5B"},
        {1000000000000, "1T"},
        {3000000000000000, "3Q"},
    };
    for (auto [n, text] : cases) EXPECT_EQ(NumberHelper::numberFormat(n), text) << n;
}

TEST(MathTest, HelpersFollowTheirTable) {
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(Math::Round(2.5f), 2.f);
    EXPECT_EQ(Math::Round(3.5f), 4.f);
    EXPECT_EQ(Math::Round(-2.5f), -2.f);
    EXPECT_EQ(Math::Round(2.4f), 2.f);
    // Only the upper side wraps: 190 - 360 = -170, while -190 is returned unchanged.
    EXPECT_EQ(Math::WrapAngle(190.f), -170.f);
    EXPECT_EQ(Math::WrapAngle(-190.f), -190.f);
    EXPECT_EQ(Math::WrapAngle(540.f), 180.f);
    EXPECT_EQ(Math::UnwrapAngle(-90.f), 270.f);
    EXPECT_EQ(Math::UnwrapAngle(45.f), 45.f);
    // The factor is clamped to 1, so 1.5 stops at the end value of 20.
    EXPECT_EQ(Math::Lerp(10.f, 20.f, 1.5f), 20.f);
    EXPECT_EQ(Math::Lerp(10.f, 20.f, 0.25f), 12.5f);
    EXPECT_EQ(Math::Range(5, 0, 3), 3);
    EXPECT_EQ(Math::Max(2, 2), 2);
    // Numbers ending in 11, 12 or 13 take "th" whatever their last digit, so 111 differs from 21;
    // 122 ends in 22 and takes "nd".
    const std::pair<int, const char*> ordinals[] = {{1, "st"},   {2, "nd"},  {3, "rd"},  {4, "th"},
                                                    {11, "th"},  {12, "th"}, {13, "th"}, {21, "st"},
                                                    {111, "th"}, {122, "nd"}};
    for (auto [n, s] : ordinals) EXPECT_EQ(Math::Position(n), s) << n;
    // The triangle number 4 * 5 / 2 = 10; the next check goes back from 10 to 4.
    EXPECT_EQ(Math::GetTriangle(4.f), 10.f);
    EXPECT_NEAR(Math::InverceTriangle(10.f), 4.f, 1e-5);
    EXPECT_NEAR(Math::Rad2Deg(Math::Deg2Rad(30.f)), 30.f, 1e-5);
}

TEST(MathTest, RandomFormsStayInTheirRanges) {
    hc::testing::Harness h;
    for (int i = 0; i < 500; ++i) {
        const int a = Math::Random(1, 3);
        EXPECT_GE(a, 1);
        EXPECT_LE(a, 3);
        const int s = Math::Random(0, 100, 10);
        EXPECT_EQ(s % 10, 0);
        // The stepped form excludes its upper bound, so 90 is the largest result allowed, while
        // the plain integer form above may return its bound of 3.
        EXPECT_LT(s, 100);
        const float f = Math::Random(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
        EXPECT_TRUE(Math::Probably(100));
        EXPECT_FALSE(Math::Probably(0));
        EXPECT_EQ(Math::Chance(100.0), 1);
    }
}

}  // namespace
