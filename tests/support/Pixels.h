// Reading a drawn frame: the pixels inside an on-screen element's rectangle, counted by a test of
// their colour, so screenshot tests can say what a part of the screen shows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/device/RenderDevice.h"

namespace hc::testing {

// How many pixels of `o`'s rectangle (screen pixels, y up) pass `test(r, g, b)`, channels 0–1.
template <class Test>
int CountPixelsIn(const render::Image& f, const SceneObject& o, Test test) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt || f.width == 0) return 0;
    const auto c = rt->GetWorldCorners();
    int n = 0;
    for (int y = std::max(0, int(c[0].y)); y < std::min(f.height, int(c[2].y)); ++y)
        for (int x = std::max(0, int(c[0].x)); x < std::min(f.width, int(c[2].x)); ++x) {
            const uint8_t* p = f.Pixel(x, f.height - 1 - y);  // rows run top-down
            n += test(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f);
        }
    return n;
}

// Pixels of `o`'s rectangle within `tolerance` of `colour` in every channel.
inline int PixelsLike(const render::Image& f, const SceneObject& o, Color colour,
                      float tolerance = 0.08f) {
    return CountPixelsIn(f, o, [&](float r, float g, float b) {
        return std::abs(r - colour.r) < tolerance && std::abs(g - colour.g) < tolerance &&
               std::abs(b - colour.b) < tolerance;
    });
}

// Pixels of `o`'s rectangle darker than `below` (0–1): the strokes of dark text on a light ground.
inline int DarkPixelsIn(const render::Image& f, const SceneObject& o, float below = 0.35f) {
    return CountPixelsIn(f, o, [&](float r, float g, float b) { return (r + g + b) / 3 < below; });
}

}  // namespace hc::testing
