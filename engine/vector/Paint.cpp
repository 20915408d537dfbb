// Gradients: where a gradient element lands on a shape, its colour at any t, and its colour ramp
// for the renderer.
#include <algorithm>
#include <cmath>

#include "engine/vector/VectorInternal.h"

namespace hc::vector {
namespace {

// Colours between stops are mixed channel by channel, alpha apart, as librsvg and the drawing
// programs do (a stop fading to transparent takes on the colour of the stop it fades towards).
Color Mix(const Color& a, const Color& b, double w) {
    const float k = float(w);
    auto ch = [&](float x, float y) { return x + (y - x) * k; };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

std::optional<Affine> Inverse(const Affine& m) {
    const double det = m.Det();
    if (!(std::abs(det) > 1e-18) || !std::isfinite(det)) return std::nullopt;
    Affine r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    r.e = -(r.a * m.e + r.c * m.f);
    r.f = -(r.b * m.e + r.d * m.f);
    return r;
}

}  // namespace

Color Gradient::At(double t) const {
    if (stops.empty()) return {0, 0, 0, 0};
    if (!(t > stops.front().offset)) return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        const GradientStop &a = stops[i - 1], &b = stops[i];
        if (t <= b.offset) {
            const double span = b.offset - a.offset;
            return span > 0 ? Mix(a.color, b.color, (t - a.offset) / span) : b.color;
        }
    }
    return stops.back().color;
}

PlacedPaint PlaceGradient(const GradientSource& g, const Affine& ctm, const Rect& box) {
    PlacedPaint out;
    if (g.stops.empty()) return out;
    if (g.stops.size() == 1) {
        out.color = g.stops[0].color;
        return out;
    }
    Affine units;
    if (!g.userSpace) {
        if (box.Empty() || !(box.Width() > 0) || !(box.Height() > 0)) return out;
        units = Affine{box.Width(), 0, 0, box.Height(), box.minX, box.minY};
    }
    const std::optional<Affine> inverse = Inverse(ctm * units * g.transform);
    if (!inverse) return out;
    auto gradient = std::make_shared<Gradient>();
    gradient->kind = g.kind;
    gradient->spread = g.spread;
    gradient->stops = g.stops;
    Affine local;  // gradient units to the gradient's own space
    if (g.kind == Gradient::Kind::Linear) {
        const Point d{g.x2 - g.x1, g.y2 - g.y1};
        const double len2 = d.x * d.x + d.y * d.y;
        if (!(len2 > 1e-24)) {
            out.color = g.stops.back().color;
            return out;
        }
        // x along the gradient's vector, y across it.
        local = Affine{d.x / len2, -d.y / len2, d.y / len2, d.x / len2, 0, 0} *
                Affine{1, 0, 0, 1, -g.x1, -g.y1};
    } else {
        if (!(g.r > 0)) {
            out.color = g.stops.back().color;
            return out;
        }
        local = Affine{1 / g.r, 0, 0, 1 / g.r, -g.cx / g.r, -g.cy / g.r};
        // A focal point on or outside the circle makes a cone (the renderer draws it so).
        gradient->focal = Point{(g.fx - g.cx) / g.r, (g.fy - g.cy) / g.r};
    }
    const Affine m = local * *inverse;
    const double values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(values[i])) return out;
        gradient->toGradient[i] = values[i];
    }
    out.gradient = std::move(gradient);
    return out;
}

std::vector<uint32_t> GradientRamp(const Gradient& gradient) {
    std::vector<uint32_t> texels(render::kRampWidth);
    const std::vector<GradientStop>& stops = gradient.stops;
    if (stops.empty()) return texels;
    // One walk along the stops for the whole ramp.
    size_t next = 0;  // the first stop past t
    for (int i = 0; i < render::kRampWidth; ++i) {
        const double t = double(i) / (render::kRampWidth - 1);
        while (next < stops.size() && stops[next].offset < t) ++next;
        Color c;
        if (next == 0) {
            c = stops.front().color;
        } else if (next == stops.size()) {
            c = stops.back().color;
        } else {
            const GradientStop &a = stops[next - 1], &b = stops[next];
            const double span = b.offset - a.offset;
            c = span > 0 ? Mix(a.color, b.color, (t - a.offset) / span) : b.color;
        }
        texels[size_t(i)] = PackPremultiplied(c);
    }
    return texels;
}

Rect TightBounds(const Path& path) {
    const Rect loose = path.Bounds();
    const double tolerance = std::max(loose.Width(), loose.Height()) * 1e-4;
    Rect r;
    for (const Polyline& line : Flatten(path, tolerance > 0 ? tolerance : 1e-6))
        for (const Point& p : line.points) r.Add(p);
    return r;
}

}  // namespace hc::vector
