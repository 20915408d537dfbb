// Curves to polylines within a tolerance, and strokes to fillable outlines. Segment counts come
// from closed-form error bounds (second derivative for Béziers, sagitta for arcs), so the same
// tolerance gives the same polyline every time without recursive subdivision.
#include <algorithm>
#include <cmath>

#include "engine/vector/VectorInternal.h"

namespace hc::vector {
namespace {

// A pathological tolerance or a giant curve must not eat the memory of a phone.
constexpr int kMaxSegmentsPerCurve = 1 << 14;

// Splitting a curve into n equal parameter steps keeps each chord within bound / (8 n²) of it, so
// n is the root of bound / (8 × tolerance), rounded up: a bound of 32 at tolerance 0.25 gives 4. A
// zero or NaN bound means a straight run and one segment.
int SegmentsFor(double secondDerivativeBound, double tolerance) {
    if (!(secondDerivativeBound > 0)) return 1;
    double n = std::ceil(std::sqrt(secondDerivativeBound / (8 * tolerance)));
    // Clamped while still a double, since converting a huge or infinite value straight to int
    // would be undefined.
    return int(std::clamp(n, 1.0, double(kMaxSegmentsPerCurve)));
}

// Largest stretch the arc's linear map applies to a unit vector.
double MaxRadius(Point ax, Point ay) {
    // The axes are the columns of a 2×2 matrix and the result is its larger singular value: axes
    // (3, 0) and (0, 2) give s = 13, det = 6, disc = 2.5 and so 3.
    double a = ax.x, b = ay.x, c = ax.y, d = ay.y;
    double s = a * a + b * b + c * c + d * d;
    double det = a * d - b * c;
    // For a circle the two terms are equal, and rounding may leave a tiny negative number under
    // the root.
    double disc = std::sqrt(std::max(0.0, s * s / 4 - det * det));
    return std::sqrt(s / 2 + disc);
}

// A chord over angle `step` leaves the circle by r (1 - cos(step / 2)); solved for the tolerance,
// radius 2 at tolerance 1 gives steps of 120 degrees, so a 300 degree sweep takes 3.
int ArcSegments(double radius, double sweep, double tolerance) {
    // Below this radius acos could leave its domain, so the arc gets one segment per quarter turn:
    // a full turn takes 4.
    if (radius <= tolerance) return std::max(1, int(std::ceil(std::abs(sweep) / (M_PI / 2))));
    double step = 2 * std::acos(1 - tolerance / radius);
    double n = std::ceil(std::abs(sweep) / step);
    return int(std::clamp(n, 1.0, double(kMaxSegmentsPerCurve)));
}

// Dropping repeats keeps zero-length edges out of the polylines; in a stroke such an edge would
// have no direction.
void Push(std::vector<Point>& pts, Point p) {
    if (pts.empty() || pts.back() != p) pts.push_back(p);
}

double Cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}

// The shoelace sum over the contour closed back to its first point. The sign tells the winding.
double SignedArea(const Contour& c) {
    double a = 0;
    for (size_t i = 0, n = c.size(); i < n; ++i) a += Cross(c[i], c[(i + 1) % n]);
    return a / 2;
}

// Pieces of a stroke overlap, so they are all wound the same way: their windings then add up where
// they meet instead of cancelling. A piece with no area, or a NaN one, is dropped.
void AddPiece(Contours& out, Contour piece) {
    double area = SignedArea(piece);
    if (!(std::abs(area) > 0)) return;
    if (area < 0) std::reverse(piece.begin(), piece.end());
    out.push_back(std::move(piece));
}

Point Perp(Point d) {
    return {-d.y, d.x};
}

// The zero vector stays zero rather than becoming NaN.
Point Unit(Point d) {
    double len = std::hypot(d.x, d.y);
    return len > 0 ? d / len : Point(0, 0);
}

// Points on the circle around `c` from direction angle a0 to a1 (a1 > a0), ends included.
void ArcPoints(Contour& out, Point c, double r, double a0, double a1, double tolerance,
               PointBudget* budget) {
    int n = ArcSegments(r, a1 - a0, tolerance);
    // At least one point between the ends, or a half circle at a coarse tolerance would collapse
    // into its chord and lose its area.
    n = std::max(n, 2);
    // A refused budget leaves `out` as it was, so callers end up with a piece that has too few
    // points to have an area.
    if (budget && !budget->Take(size_t(n) + 1)) return;
    for (int i = 0; i <= n; ++i) {
        double a = a0 + (a1 - a0) * i / n;
        out.push_back(c + r * Point(std::cos(a), std::sin(a)));
    }
}

// Fills the gap on the outer side of a turn from direction d0 to d1. On the inner side the two
// segments' rectangles already overlap.
void Join(Contours& out, Point p, Point d0, Point d1, const Stroke& s, double hw, double tolerance,
          PointBudget* budget) {
    // Both directions are unit vectors, so these are the sine and cosine of the turn.
    double cross = Cross(d0, d1), dot = d0.x * d1.x + d0.y * d1.y;
    if (std::abs(cross) < 1e-12 && dot > 0) return;  // straight on
    double side = cross > 0 ? -1 : 1;                // the outer side of the turn
    Point a = p + side * hw * Perp(d0), b = p + side * hw * Perp(d1);
    switch (s.join) {
        case LineJoin::Round: {
            double a0 = std::atan2(a.y - p.y, a.x - p.x), a1 = std::atan2(b.y - p.y, b.x - p.x);
            Contour piece{p};
            // Sweep the short way round the outside.
            if (side > 0) {
                while (a1 > a0) a1 -= 2 * M_PI;
                // ArcPoints needs rising angles; the reversed order does not matter, as AddPiece
                // settles the winding.
                std::swap(a0, a1);
            } else {
                while (a1 < a0) a1 += 2 * M_PI;
            }
            ArcPoints(piece, p, hw, a0, a1, tolerance, budget);
            AddPiece(out, std::move(piece));
            return;
        }
        case LineJoin::Miter: {
            // The tip lies hw / half from p. A right-angled turn has dot 0 and half 0.707, so the
            // ratio 1.414 passes a limit of 4; a full reversal has half 0 and is bevelled without
            // dividing.
            double half = std::sqrt(std::max(0.0, (1 + dot) / 2));  // cos of half the turn
            if (half > 0 && 1 / half <= s.miterLimit) {
                Point dir = Unit(Perp(d0) + Perp(d1));
                Point tip = p + side * (hw / half) * dir;
                AddPiece(out, {p, a, tip, b});
                return;
            }
            [[fallthrough]];
        }
        case LineJoin::Bevel:
            AddPiece(out, {p, a, b});
            return;
    }
}

void Cap(Contours& out, Point p, Point d, const Stroke& s, double hw, double tolerance,
         PointBudget* budget) {
    // `d` points out of the line, away from its body.
    Point n = Perp(d);
    switch (s.cap) {
        case LineCap::Butt:
            return;
        case LineCap::Square:
            AddPiece(out, {p + hw * n, p + hw * n + hw * d, p - hw * n + hw * d, p - hw * n});
            return;
        case LineCap::Round: {
            // `n` is `d` turned by a quarter, so the half turn that ends at its angle passes
            // through `d` and bulges away from the line.
            double a0 = std::atan2(n.y, n.x);
            Contour piece;
            ArcPoints(piece, p, hw, a0 - M_PI, a0, tolerance, budget);
            AddPiece(out, std::move(piece));
            return;
        }
    }
}

}  // namespace

// When the budget refuses, the subpaths finished so far are returned and the one in progress is
// lost. A null budget sets no limit.
std::vector<Polyline> Flatten(const Path& path, double tolerance, PointBudget* budget) {
    tolerance = std::max(tolerance, 1e-9);
    std::vector<Polyline> out;
    auto fits = [budget](int n) { return !budget || budget->Take(size_t(n)); };
    for (const SubPath& sp : path.subpaths) {
        if (!fits(1)) return out;
        Polyline line;
        line.closed = sp.closed;
        std::vector<Point>& pts = line.points;
        pts.push_back(sp.from);
        Point cur = sp.from;
        for (const Segment& s : sp.segments) {
            switch (s.kind) {
                case Segment::Kind::Line:
                    if (!fits(1)) return out;
                    Push(pts, s.to);
                    break;
                case Segment::Kind::Quad: {
                    // Twice this vector is the quadratic's second derivative, which is constant
                    // along the curve.
                    Point dd = cur - 2.0 * s.c1 + s.to;
                    int n = SegmentsFor(2 * std::hypot(dd.x, dd.y), tolerance);
                    if (!fits(n)) return out;
                    for (int i = 1; i < n; ++i) {
                        double t = double(i) / n, u = 1 - t;
                        Push(pts, u * u * cur + 2 * u * t * s.c1 + t * t * s.to);
                    }
                    Push(pts, s.to);
                    break;
                }
                case Segment::Kind::Cubic: {
                    // A cubic's second derivative runs linearly from 6 × d1 to 6 × d2, so its
                    // largest length is at one of the ends.
                    Point d1 = cur - 2.0 * s.c1 + s.c2, d2 = s.c1 - 2.0 * s.c2 + s.to;
                    double m = 6 * std::max(std::hypot(d1.x, d1.y), std::hypot(d2.x, d2.y));
                    int n = SegmentsFor(m, tolerance);
                    if (!fits(n)) return out;
                    for (int i = 1; i < n; ++i) {
                        double t = double(i) / n, u = 1 - t;
                        Push(pts, u * u * u * cur + 3 * u * u * t * s.c1 + 3 * u * t * t * s.c2 +
                                      t * t * t * s.to);
                    }
                    Push(pts, s.to);
                    break;
                }
                case Segment::Kind::Arc: {
                    int n = ArcSegments(MaxRadius(s.axisX, s.axisY), s.sweep, tolerance);
                    if (!fits(n)) return out;
                    for (int i = 1; i < n; ++i) {
                        double t = s.start + s.sweep * i / n;
                        Push(pts, s.centre + s.axisX * std::cos(t) + s.axisY * std::sin(t));
                    }
                    // The stored end point is used as it is, so the next segment starts exactly
                    // where this one stops.
                    Push(pts, s.to);
                    break;
                }
            }
            cur = s.to;
        }
        out.push_back(std::move(line));
    }
    return out;
}

// Open and closed lines give the same contour here, since filling closes them anyway. Fewer than
// three distinct points in a row enclose nothing and are dropped.
Contours FillContours(const std::vector<Polyline>& lines) {
    Contours out;
    for (const Polyline& l : lines) {
        Contour c;
        for (const Point& p : l.points) Push(c, p);
        while (c.size() > 1 && c.back() == c.front()) c.pop_back();
        if (c.size() >= 3) out.push_back(std::move(c));
    }
    return out;
}

// The outline is a heap of simple pieces, not one traced contour: a rectangle for each segment, a
// wedge for each join and a shape for each cap, left to overlap.
Contours StrokeOutline(const std::vector<Polyline>& lines, const Stroke& stroke, double tolerance,
                       PointBudget* budget) {
    Contours out;
    double hw = stroke.width / 2;
    if (!(hw > 0)) return out;
    tolerance = std::max(tolerance, 1e-9);
    for (const Polyline& l : lines) {
        Contour pts;
        for (const Point& p : l.points) Push(pts, p);
        bool closed = l.closed;
        if (closed)
            while (pts.size() > 1 && pts.back() == pts.front()) pts.pop_back();
        size_t n = pts.size();
        if (n == 0) continue;
        // Four points a segment, and a few more for each join and cap.
        if (budget && !budget->Take(8 * n + 8)) return out;
        if (n == 1) {
            // A zero-length subpath still shows its caps.
            if (stroke.cap == LineCap::Round) {
                Contour dot;
                ArcPoints(dot, pts[0], hw, 0, 2 * M_PI, tolerance, budget);
                if (dot.empty()) return out;
                // The full circle's last point repeats its first.
                dot.pop_back();
                AddPiece(out, std::move(dot));
            } else if (stroke.cap == LineCap::Square) {
                Point p = pts[0];
                AddPiece(out, {p + Point(-hw, -hw), p + Point(hw, -hw), p + Point(hw, hw),
                               p + Point(-hw, hw)});
            }
            continue;
        }
        if (n == 2) closed = false;  // there and back again: a line with caps
        // A closed line has one segment more, from the last point back to the first.
        size_t segs = closed ? n : n - 1;
        std::vector<Point> dirs(segs);
        for (size_t i = 0; i < segs; ++i) {
            Point a = pts[i], b = pts[(i + 1) % n];
            dirs[i] = Unit(b - a);
            Point off = hw * Perp(dirs[i]);
            AddPiece(out, {a + off, b + off, b - off, a - off});
        }
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            // The segments that arrive at and leave point i; at point 0 of a closed line the
            // arriving one is the last.
            Point din = dirs[(i + segs - 1) % segs], dout = dirs[i % segs];
            Join(out, pts[i], din, dout, stroke, hw, tolerance, budget);
        }
        if (!closed) {
            // Cap wants a direction out of the line, hence the minus at the start.
            Cap(out, pts[0], -dirs[0], stroke, hw, tolerance, budget);
            Cap(out, pts[n - 1], dirs[segs - 1], stroke, hw, tolerance, budget);
        }
        if (budget && budget->exceeded) return out;
    }
    return out;
}

}  // namespace hc::vector
