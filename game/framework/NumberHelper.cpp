/*
 * Shortens amounts of money for display and implements the small maths helpers. Formatting climbs
 * the thousands suffixes and keeps the last one that fits. The random helpers all draw from the
 * current engine's generator, so they share one sequence. The rest is stateless arithmetic in
 * single precision.
 */
#include "game/framework/NumberHelper.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"

namespace hc::game {
namespace {

double RoundHalfEven(double v) {
    return std::nearbyint(v);
}  // default rounding mode: to even

// to_chars gives the fewest digits that read back as the same double, so 1.5 stays "1.5" without
// trailing zeros.
std::string Shortest(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

hc::Random& Rng() {
    return Engine::Current().random();
}

}  // namespace

std::string NumberHelper::numberFormat(int64_t money) {
    static constexpr const char* kSuffix[] = {"", "K", "M", "B", "T", "Q"};
    std::string text = std::to_string(money);
    for (int k = 0; k < 6; ++k) {
        // Each pass that fits overwrites the text of the one before: 1234 gives "1234", then 1.234
        // rounds to "1.23K", and 1000000 is too large, so the loop stops. Zero and negative
        // amounts stop at the first pass and keep their plain digits.
        const float power = std::pow(10.f, float(3 * k));
        if (power > float(money)) break;
        const double scaled = double(float(money) / power);
        const double rounded = RoundHalfEven(scaled * 100.0) / 100.0;
        text = Shortest(rounded) + kSuffix[k];
    }
    return text;
}

float Math::Random(float min, float max) {
    return Rng().Range(min, max);
}
int Math::Random(int min, int max) {
    return Rng().RangeInclusive(min, max);
}
int Math::Random(int min, int max, int step) {
    if (step == 0) return 0;
    return step * Rng().Range(min / step, max / step);
}
float Math::Random(float min, float max, float step) {
    if (step == 0) return 0;
    return step * Rng().Range(min / step, max / step);
}
bool Math::Probably(int value) {
    // The roll has 100 equally likely outcomes, so 30 passes on 1 to 30, 0 never passes and 100
    // always does.
    return Rng().RangeInclusive(1, 100) <= value;
}
bool Math::Probably() {
    return Rng().RangeInclusive(1, 100) < 51;
}
bool Math::Probably(double value) {
    // Starting just above zero keeps a chance of 0 from ever passing.
    return Rng().Range(0.001f, 100.f) <= float(value);
}
int Math::Chance(double value) {
    return Probably(value) ? 1 : -1;
}

float Math::Cos(float v) {
    return std::cos(v);
}
float Math::Sin(float v) {
    return std::sin(v);
}
float Math::Atan2(float y, float x) {
    return std::atan2(y, x);
}
float Math::Pow(float b, float e) {
    return std::pow(b, e);
}
float Math::Floor(float v) {
    return std::floor(v);
}
float Math::Rad2Deg(float r) {
    return r * (180.f / std::numbers::pi_v<float>);
}
float Math::Deg2Rad(float d) {
    return d * (std::numbers::pi_v<float> / 180.f);
}
float Math::Lerp(float min, float max, float value) {
    // The clamp keeps the result between the two ends even when value runs past 0 or 1.
    return min + (max - min) * Range(value, 0.f, 1.f);
}
float Math::Round(float value) {
    return std::nearbyint(value);
}
float Math::WrapAngle(float angle) {
    angle = std::fmod(angle, 360.f);
    // 270 becomes -90, while exactly 180 stays 180.
    return angle > 180.f ? angle - 360.f : angle;
}
float Math::UnwrapAngle(float angle) {
    // -90 becomes 270 and -450 also becomes 270; angles from zero up are returned unchanged.
    return angle >= 0 ? angle : 360.f - std::fmod(-angle, 360.f);
}
std::string Math::Position(int n) {
    const int m = n < 0 ? -n : n;
    // Numbers with a tens digit of 1 are caught before the last digit is looked at: 12 and 112
    // take "th", 22 takes "nd".
    if ((m / 10) % 10 == 1) return "th";
    switch (m % 10) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}
float Math::GetTriangle(float n) {
    return n / 2.f * (n + 1.f);
}
float Math::InverceTriangle(float n) {
    // Solves n(n+1)/2 for n, undoing GetTriangle: 4 gives 10 there, and 10 gives sqrt(20.25) - 0.5
    // = 4 here.
    return std::sqrt(2.f * n + 0.25f) - 0.5f;
}

}  // namespace hc::game
