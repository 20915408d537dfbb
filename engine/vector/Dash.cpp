// Dashed strokes: the flattened subpaths cut into the dashes of the pattern, each an open
// polyline of its own, so the stroker gives every dash its caps. The pattern starts again at
// each subpath, `offset` into it, as SVG does.
#include <cmath>

#include "engine/vector/VectorInternal.h"

namespace hc::vector {

std::vector<Polyline> DashPolylines(const std::vector<Polyline>& lines,
                                    const std::vector<double>& dashes, double offset,
                                    PointBudget* budget) {
    double period = 0;
    for (double d : dashes) period += d;
    if (dashes.empty() || !(period > 0) || !std::isfinite(period)) return lines;
    // Where in the pattern the path starts: dash `index`, `left` art units of it still to go.
    size_t startIndex = 0;
    double startLeft = dashes[0];
    {
        double o = std::fmod(offset, period);
        if (o < 0) o += period;
        while (o > 0 && startIndex < dashes.size()) {
            if (o < dashes[startIndex]) break;
            o -= dashes[startIndex];
            startIndex = (startIndex + 1) % dashes.size();
            if (startIndex == 0) break;  // rounding: a whole period
        }
        startLeft = dashes[startIndex] - o;
    }
    PointBudget local;
    if (!budget) budget = &local;
    std::vector<Polyline> out;
    for (const Polyline& l : lines) {
        size_t n = l.points.size();
        if (n == 0) continue;
        size_t index = startIndex;
        double left = startLeft;
        bool on = index % 2 == 0;
        Polyline dash;
        if (on) dash.points.push_back(l.points[0]);
        auto flush = [&] {
            if (!dash.points.empty() && budget->Take(dash.points.size()))
                out.push_back(std::move(dash));
            dash = Polyline{};
        };
        size_t segs = l.closed ? n : n - 1;
        for (size_t i = 0; i < segs && !budget->exceeded; ++i) {
            Point a = l.points[i], b = l.points[(i + 1) % n];
            double len = std::hypot(b.x - a.x, b.y - a.y);
            double at = 0;  // along this segment
            while (len - at > left && !budget->exceeded) {
                at += left;
                Point p = a + (b - a) * (at / len);
                if (on) {
                    dash.points.push_back(p);
                    flush();
                } else {
                    dash.points.push_back(p);
                }
                on = !on;
                index = (index + 1) % dashes.size();
                left = dashes[index];  // a zero-length dash ends where it starts: a dot
            }
            left -= len - at;
            if (on) dash.points.push_back(b);
        }
        if (on) flush();
    }
    return out;
}

}  // namespace hc::vector
