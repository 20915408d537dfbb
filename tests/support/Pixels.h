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

// The frame in grey scale (Rec. 709 luma in every channel), as a colour-blind check sees it.
inline render::Image Grey(const render::Image& f) {
    render::Image g = f;
    for (size_t i = 0; i + 3 < g.rgba.size(); i += 4) {
        const auto y = uint8_t(
            std::lround(0.2126 * f.rgba[i] + 0.7152 * f.rgba[i + 1] + 0.0722 * f.rgba[i + 2]));
        g.rgba[i] = g.rgba[i + 1] = g.rgba[i + 2] = y;
    }
    return g;
}

// The mean difference (0–1) between two on-screen rectangles of a frame, compared pixel by
// pixel from their lower left corners over the smaller one's size.
inline float MeanDifference(const render::Image& f, const SceneObject& a, const SceneObject& b) {
    auto* ra = a.GetComponent<RectTransform>();
    auto* rb = b.GetComponent<RectTransform>();
    if (!ra || !rb) return 0;
    const auto ca = ra->GetWorldCorners(), cb = rb->GetWorldCorners();
    const int w = int(std::min(ca[2].x - ca[0].x, cb[2].x - cb[0].x)),
              h = int(std::min(ca[2].y - ca[0].y, cb[2].y - cb[0].y));
    double sum = 0;
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ax = int(ca[0].x) + x, ay = int(ca[0].y) + y, bx = int(cb[0].x) + x,
                      by = int(cb[0].y) + y;
            if (ax < 0 || ay < 0 || bx < 0 || by < 0 || ax >= f.width || bx >= f.width ||
                ay >= f.height || by >= f.height)
                continue;
            const uint8_t* p = f.Pixel(ax, f.height - 1 - ay);
            const uint8_t* q = f.Pixel(bx, f.height - 1 - by);
            for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]) / 255.0;
            n += 3;
        }
    return n ? float(sum / n) : 0.f;
}

// The mean difference (0–1) of `o`'s rectangle between two frames of the same size: how much
// that part of the screen changed.
inline float FrameDifference(const render::Image& a, const render::Image& b, const SceneObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt || a.width != b.width || a.height != b.height) return 0;
    const auto c = rt->GetWorldCorners();
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, int(c[0].y)); y < std::min(a.height, int(c[2].y)); ++y)
        for (int x = std::max(0, int(c[0].x)); x < std::min(a.width, int(c[2].x)); ++x) {
            const uint8_t* p = a.Pixel(x, a.height - 1 - y);
            const uint8_t* q = b.Pixel(x, b.height - 1 - y);
            for (int k = 0; k < 3; ++k) sum += std::abs(p[k] - q[k]) / 255.0;
            n += 3;
        }
    return n ? float(sum / n) : 0.f;
}

}  // namespace hc::testing
