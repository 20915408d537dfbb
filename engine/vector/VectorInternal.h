// Pieces shared inside engine/vector: the parsed document, affine maps, flattening, the
// stroker and the GLU tessellator wrapper. Not for use outside this folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector/VectorArt.h"

namespace hc::vector {

// White space as XML and CSS count it.
inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// x' = a x + c y + e, y' = b x + d y + f (the SVG matrix(a b c d e f) order).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Point ApplyVector(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this ∘ o: apply o first.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    double Det() const { return a * d - b * c; }
    friend bool operator==(const Affine&, const Affine&) = default;
};

void TransformPath(Path& path, const Affine& m);

struct VectorArt::Document {
    bool ok = false;
    std::string error;
    std::string name;
    Rect viewBox;
    std::vector<Shape> shapes;
    std::vector<Clip> clips;
    std::vector<Group> groups;
};

bool ParseSvg(std::string_view text, VectorArt::Document& doc);

// A gradient element once its href chain is followed: geometry in the units it was written in
// (fractions of the box for objectBoundingBox), stops with their opacity.
struct GradientSource {
    Gradient::Kind kind = Gradient::Kind::Linear;
    Gradient::Spread spread = Gradient::Spread::Pad;
    bool userSpace = false;  // gradientUnits="userSpaceOnUse"
    Affine transform;        // gradientTransform
    double x1 = 0, y1 = 0, x2 = 1, y2 = 0;
    double cx = 0.5, cy = 0.5, r = 0.5, fx = 0.5, fy = 0.5;
    std::vector<GradientStop> stops;
};
// How a gradient paints a shape whose user space goes to art units by `ctm` and whose bounding box
// in that space is `box`: as a gradient, as one colour (a single stop, or a gradient with no
// length, which shows its last stop), or not at all (no stops, an empty box for box units).
struct PlacedPaint {
    std::shared_ptr<const Gradient> gradient;
    std::optional<Color> color;
};
PlacedPaint PlaceGradient(const GradientSource& source, const Affine& ctm, const Rect& box);
// kRampWidth premultiplied texels from t = 0 to 1.
std::vector<uint32_t> GradientRamp(const Gradient& gradient);
// The geometric bounding box of a path (curves included, control points not), within `tolerance`.
Rect TightBounds(const Path& path);

// A polyline per subpath; fills treat every one as closed.
struct Polyline {
    std::vector<Point> points;
    bool closed = false;
};
using Contour = std::vector<Point>;
using Contours = std::vector<Contour>;

// Points a mesh build may still produce. Once a request does not fit, `exceeded` stays set
// and every later request fails, so the caller can stop and build nothing.
struct PointBudget {
    size_t left = budget::kMaxMeshVertices;
    bool exceeded = false;
    bool Take(size_t n) {
        if (exceeded || n > left) {
            exceeded = true;
            left = 0;
            return false;
        }
        left -= n;
        return true;
    }
};

// Flattens within `tolerance` art units of the true curve. With a budget, stops (with the
// budget marked exceeded) before producing more points than it has left.
std::vector<Polyline> Flatten(const Path& path, double tolerance, PointBudget* budget = nullptr);
// The subpaths cut into dashes: `dashes` alternates on and off lengths in art units (even
// count, none negative, some positive), `offset` shifts the pattern's start. Every dash is an
// open polyline; a zero-length dash is a single point.
std::vector<Polyline> DashPolylines(const std::vector<Polyline>& lines,
                                    const std::vector<double>& dashes, double offset,
                                    PointBudget* budget = nullptr);
// Contours for filling: closed, with repeated and closing duplicate points removed.
Contours FillContours(const std::vector<Polyline>& lines);
// The outline of a stroke as counter-clockwise pieces whose union (winding > 0) is the stroke.
Contours StrokeOutline(const std::vector<Polyline>& lines, const Stroke& stroke, double tolerance,
                       PointBudget* budget = nullptr);

enum class Winding { Odd, NonZero, Positive, AbsGeqTwo };

// GLU tessellation (one tessellator per thread). Triangles index into `vertices`, which holds
// the input points followed by any points the tessellator created at crossings.
struct Triangles {
    std::vector<Point> vertices;
    std::vector<uint32_t> indices;
};
// Input over the tessellator budgets (points, coordinates, crossings) is refused: the result
// is empty and `refusal`, when given and still empty, says which budget.
Triangles Tessellate(const Contours& contours, Winding rule, std::string* refusal = nullptr);
// The region's boundary, normalised: outer contours counter-clockwise (y up), holes clockwise,
// so that its winding number is 1 inside and 0 outside.
Contours Boundary(const Contours& contours, Winding rule, std::string* refusal = nullptr);
// Why these contours would be refused by the tessellator, or empty when they fit its budgets.
std::string TessellationRefusal(const Contours& contours);

// Winding number of `p` for closed contours.
int WindingNumber(const Contours& contours, Point p);

}  // namespace hc::vector
