// Four sizes around a rectangle, in screen pixels: the space the highlight overlay leaves open
// around what it frames, or the sizes of its four panels. The fields are stored top, right, left,
// bottom; the constructor takes them top, bottom, left, right.
#pragma once

namespace hc::game {

struct Padding {
    float top = 0;
    float right = 0;
    float left = 0;
    float bottom = 0;

    Padding() = default;
    Padding(float top, float bottom, float left, float right)
        : top(top), right(right), left(left), bottom(bottom) {}

    void SetHorizontal(float v) { left = right = v; }
    void SetVertical(float v) { top = bottom = v; }
    void SetAll(float v) { top = right = left = bottom = v; }

    friend bool operator==(const Padding&, const Padding&) = default;
};

}  // namespace hc::game
