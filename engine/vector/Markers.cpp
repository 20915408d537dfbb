// Path directions at vertices for orient="auto", and viewBox fitting.
#include "engine/vector/Markers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hc::vector {
namespace {

// Written so that a NaN direction counts as missing too.
bool Zero(Point d) {
    return !(std::abs(d.x) > 0 || std::abs(d.y) > 0);
}

// Directions at a segment's start and end; the chord where a tangent has no length.
void SegmentDirections(Point from, const Segment& s, Point& in, Point& out) {
    // `from` is where the previous segment ended, as a segment stores only its own end.
    Point chord = s.to - from;
    switch (s.kind) {
        case Segment::Kind::Line:
            in = out = chord;
            break;
        case Segment::Kind::Quad:
            in = s.c1 - from;
            out = s.to - s.c1;
            break;
        case Segment::Kind::Cubic:
            in = s.c1 - from;
            // A control point lying on its end gives no tangent there, so the curve leaves towards
            // the next control point.
            if (Zero(in)) in = s.c2 - from;
            out = s.to - s.c2;
            if (Zero(out)) out = s.to - s.c1;
            break;
        case Segment::Kind::Arc: {
            // The derivative points along growing angle; an arc swept backwards runs the other
            // way.
            double sign = s.sweep < 0 ? -1 : 1;
            auto tangent = [&](double t) {
                return sign * (-s.axisX * std::sin(t) + s.axisY * std::cos(t));
            };
            in = tangent(s.start);
            out = tangent(s.start + s.sweep);
            break;
        }
    }
    if (Zero(in)) in = chord;
    if (Zero(out)) out = chord;
}

double Angle(Point d) {
    return std::atan2(d.y, d.x);
}

// The bisector of the directions in and out (either may be missing).
double Bisect(const Point* in, const Point* out) {
    if (in && Zero(*in)) in = nullptr;
    if (out && Zero(*out)) out = nullptr;
    if (!in && !out) return 0;
    if (!in) return Angle(*out);
    if (!out) return Angle(*in);
    double a = Angle(*in), b = Angle(*out);
    // Brings the two angles within half a turn before averaging: 170 and -170 degrees give 180 (as
    // -180), not 0.
    if (b - a > M_PI) b -= 2 * M_PI;
    if (a - b > M_PI) a -= 2 * M_PI;
    return (a + b) / 2;
}

}  // namespace

// Each subpath gives its start, the end of each segment and, if closed, its start once more. A
// triangle of a move, two lines and a close thus has four vertices, the last two joined by the
// closing line.
std::vector<MarkerVertex> MarkerVertices(const Path& path) {
    std::vector<MarkerVertex> out;
    for (const SubPath& sp : path.subpaths) {
        size_t n = sp.segments.size();
        if (n == 0) continue;
        // Directions in and out of every segment, the closing line included.
        std::vector<Point> ins, outs;
        Point from = sp.from;
        for (const Segment& s : sp.segments) {
            Point i, o;
            SegmentDirections(from, s, i, o);
            ins.push_back(i);
            outs.push_back(o);
            from = s.to;
        }
        Point closing = sp.from - from;
        // A closing line of no length runs the way the path last ran.
        if (Zero(closing)) closing = outs.back();
        Point first = ins.front();
        // The start: out along the first segment (and in along the closing line if closed).
        out.push_back({MarkerVertex::Kind::Mid, sp.from,
                       sp.closed ? Bisect(&closing, &first) : Bisect(nullptr, &first)});
        for (size_t k = 0; k < n; ++k) {
            const Point* in = &outs[k];
            // The last segment runs on into the closing line; in an open subpath nothing follows
            // and its own direction is used alone.
            const Point* next = k + 1 < n ? &ins[k + 1] : (sp.closed ? &closing : nullptr);
            out.push_back({MarkerVertex::Kind::Mid, sp.segments[k].to, Bisect(in, next)});
        }
        if (sp.closed) out.push_back({MarkerVertex::Kind::Mid, sp.from, Bisect(&closing, &first)});
    }
    if (!out.empty()) {
        // Start and End belong to the path as a whole, so the ends of inner subpaths stay Mid. A
        // non-empty list has at least two entries, so the two lines touch different ones.
        out.front().kind = MarkerVertex::Kind::Start;
        out.back().kind = MarkerVertex::Kind::End;
    }
    return out;
}

// "xMinYMax slice" gives alignX 0, alignY 1 and slice. Empty or unreadable text keeps the
// defaults: centred, fitted inside.
AspectRatio ParseAspectRatio(std::string_view text) {
    AspectRatio ar;
    std::string s(text);
    size_t i = 0;
    auto word = [&] {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        return s.substr(start, i - start);
    };
    std::string align = word();
    if (align == "defer") align = word();
    if (align == "none") {
        ar.none = true;
    } else if (align.size() == 8 && align[0] == 'x' && align[4] == 'Y') {
        // A word other than Min or Max counts as Mid.
        auto pick = [](std::string_view v) { return v == "Min" ? 0.0 : v == "Max" ? 1.0 : 0.5; };
        ar.alignX = pick(std::string_view(align).substr(1, 3));
        ar.alignY = pick(std::string_view(align).substr(5, 3));
    }
    ar.slice = word() == "slice";
    return ar;
}

Affine ViewBoxTransform(double x, double y, double w, double h, double width, double height,
                        const AspectRatio& ar) {
    // A box without area cannot be scaled, so the map is the identity.
    if (!(w > 0 && h > 0)) return {};
    double sx = width / w, sy = height / h;
    if (!ar.none) {
        // One scale for both axes, the smaller to fit and the larger to cover. A 100 by 50 box in
        // a 200 by 200 viewport gets 2, leaving 100 units of height, of which alignY 0.5 puts 50
        // above it.
        double k = ar.slice ? std::max(sx, sy) : std::min(sx, sy);
        sx = sy = k;
    }
    double tx = -x * sx, ty = -y * sy;
    if (!ar.none) {
        tx += (width - w * sx) * ar.alignX;
        ty += (height - h * sy) * ar.alignY;
    }
    return {sx, 0, 0, sy, tx, ty};
}

}  // namespace hc::vector
