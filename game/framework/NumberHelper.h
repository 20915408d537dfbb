// Short money texts ("1.23K", "1.5M") and the game's small maths helpers. Every double form
// computes in single precision, as the game's numbers always have.
#pragma once

#include <cstdint>
#include <string>

namespace hc::game {

class NumberHelper {
public:
    enum class suffixes { p, K, M, B, T, Q };
    static std::string numberFormat(int64_t money);
};

class Math {
public:
    static float Random(float min, float max);
    static float Random(double min, double max) { return Random(float(min), float(max)); }
    static int Random(int min, int max);
    static int Random(int min, int max, int step);
    static float Random(float min, float max, float step);
    static float Random(double min, double max, double step) {
        return Random(float(min), float(max), float(step));
    }
    static bool Probably(int value);
    static bool Probably();
    static bool Probably(double value);
    static int Chance(double value);

    static int Abs(int v) { return v < 0 ? -v : v; }
    static float Abs(float v) { return v < 0 ? -v : v; }
    static float Abs(double v) { return Abs(float(v)); }
    // On ties these return the second argument.
    static int Max(int a, int b) { return a > b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static float Max(double a, double b) { return Max(float(a), float(b)); }
    static int Min(int a, int b) { return a < b ? a : b; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Min(double a, double b) { return Min(float(a), float(b)); }
    static int Range(int num, int min, int max) {
        return num < min ? min : (num > max ? max : num);
    }
    static float Range(float num, float min, float max) {
        return num < min ? min : (num > max ? max : num);
    }
    static float Range(double num, double min, double max) {
        return Range(float(num), float(min), float(max));
    }

    static float Cos(float v);
    static float Sin(float v);
    static float Atan2(float y, float x);
    static float Pow(float b, float e);
    static float Floor(float v);
    static float Rad2Deg(float radians);
    static float Deg2Rad(float degrees);
    static float Lerp(float min, float max, float value);
    // Nearest integer, halves to even.
    static float Round(float value);
    static float WrapAngle(float angle);
    static float UnwrapAngle(float angle);
    // English ordinal suffix of n: "st", "nd", "rd" or "th".
    static std::string Position(int n);
    static float GetTriangle(float n);
    static float InverceTriangle(float n);
};

}  // namespace hc::game
