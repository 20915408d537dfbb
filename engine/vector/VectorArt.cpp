// Vector art: loading, meshes per level of detail (built on first use and kept in a small
// per-art cache), silhouettes and exact hit tests.
#include "engine/vector/VectorArt.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/vector/VectorInternal.h"

namespace hc::vector {
namespace {

// FromFile checks this only after reading the whole file; text handed straight to FromString is
// not measured against it.
constexpr size_t kMaxFileBytes = 64u << 20;
// This limit applies to the mesh table and the silhouette table separately.
constexpr size_t kCachedLevels = 6;

// Decides from the point's winding number alone. With two normalised regions overlaid, a point in
// both has winding 2 and a point in one has 1, so AbsGeqTwo tests their intersection and Positive
// their union.
bool Inside(const Contours& c, Winding rule, Point p) {
    int w = WindingNumber(c, p);
    switch (rule) {
        case Winding::Odd:
            return (w & 1) != 0;
        case Winding::NonZero:
            return w != 0;
        case Winding::Positive:
            return w > 0;
        case Winding::AbsGeqTwo:
            return std::abs(w) >= 2;
    }
    return false;
}

Winding ToWinding(FillRule r) {
    return r == FillRule::EvenOdd ? Winding::Odd : Winding::NonZero;
}

// Overlaying contours this way adds up their winding numbers, which the union and intersection
// steps further down build on.
void Append(Contours& to, const Contours& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// A stroke's outline: dashed and stroked in pen units, then mapped to art units. The path is
// flattened in art units, so the curve keeps its tolerance whatever the pen.
Contours StrokeContours(const Shape& s, std::vector<Polyline> lines, double tolerance,
                        PointBudget* budget) {
    const Stroke& st = s.stroke;
    Affine pen{st.pen[0], st.pen[1], st.pen[2], st.pen[3], 0, 0};
    double det = pen.Det();
    // A pen that squashes everything onto a line (determinant 0) has no inverse, so such a stroke
    // is outlined directly in art units as if it had no pen.
    bool mapped = st.Mapped() && std::isfinite(det) && det != 0;
    if (mapped) {
        Affine inverse{pen.d / det, -pen.b / det, -pen.c / det, pen.a / det, 0, 0};
        for (Polyline& l : lines)
            for (Point& p : l.points) p = inverse.ApplyVector(p);
        // With a largest stretch of 4, a tolerance of 0.25 becomes 0.0625 in pen units, and
        // mapping back enlarges that error to 0.25 at most.
        tolerance /= st.MaxStretch();  // joins and caps stay within it once mapped
    }
    // Dashing has to come after the inverse mapping, because dash lengths and the offset are
    // measured in pen units.
    if (!st.dashes.empty()) lines = DashPolylines(lines, st.dashes, st.dashOffset, budget);
    Contours out = StrokeOutline(lines, st, tolerance, budget);
    if (mapped)
        for (Contour& c : out) {
            for (Point& p : c) p = pen.ApplyVector(p);
            // A mirroring pen turns every contour round. Strokes are filled with
            // Winding::Positive, so contours left with winding -1 would paint nothing.
            if (det < 0) std::reverse(c.begin(), c.end());  // keep them counter-clockwise
        }
    return out;
}

// Everything a shape paints, as contours with the rule that fills them.
Contours ShapeContours(const Shape& s, double tolerance, Winding& rule,
                       PointBudget* budget = nullptr) {
    std::vector<Polyline> lines = Flatten(s.path, tolerance, budget);
    if (s.isStroke) {
        // Overlapping parts of a stroke's outline add up to 2 or more, and Positive keeps them
        // painted where an even-odd rule would punch holes.
        rule = Winding::Positive;
        return StrokeContours(s, std::move(lines), tolerance, budget);
    }
    rule = ToWinding(s.rule);
    return FillContours(lines);
}

// Builds clipped regions for one tolerance, remembering each clip's boundary. Every point it
// flattens comes out of one budget; once that or a tessellator budget is broken, Over() says
// why and everything it builds is empty.
class RegionBuilder {
public:
    RegionBuilder(const VectorArt::Document& doc, double tolerance) : doc_(doc), tol_(tolerance) {}

    const std::string& Over() {
        // Boundary and Tessellate write their reason into over_ directly, while the point budget
        // only raises a flag that becomes text here. A reason already recorded is kept, so callers
        // should ask Over() and not read over_.
        if (over_.empty() && budget_.exceeded)
            over_ = "more than " + std::to_string(budget::kMaxMeshVertices) +
                    " points once flattened (mesh budget)";
        return over_;
    }

    // The clip's region as normalised contours (winding 1 inside).
    const Contours& ClipBoundary(int index, int depth = 0) {
        // Each clip is worked out once per builder. References into a std::map stay valid while
        // other entries are added, so the returned reference survives the recursive calls below.
        auto it = clips_.find(index);
        if (it != clips_.end()) return it->second;
        Contours all;
        // An index outside the document yields an empty region, which hides whatever is clipped by
        // it.
        if (index < 0 || size_t(index) >= doc_.clips.size()) return clips_[index];
        const Clip& clip = doc_.clips[size_t(index)];
        // Every item is normalised with its own fill rule first, and then the pile is merged with
        // Positive. Two overlapping items give winding 2 in the overlap and 1 elsewhere, and the
        // merged region is 1 throughout.
        for (const ClipItem& item : clip.items)
            Append(all, Boundary(FillContours(Flatten(item.path, tol_, &budget_)),
                                 ToWinding(item.rule), &over_));
        Contours region = Boundary(all, Winding::Positive, &over_);
        // Clips may refer to each other in a circle, and this limit is what ends the recursion.
        // The hit test in ShapeAt uses the same limit, so change both together.
        if (depth < 8)
            for (int inner : clip.clips) {
                // Intersecting a clip with itself would change nothing, and following the
                // reference would only recurse.
                if (inner == index) continue;
                region = Intersect(region, ClipBoundary(inner, depth + 1));
            }
        return clips_[index] = std::move(region);
    }

    // Triangles of the shape with its clips applied.
    Triangles ShapeTriangles(const Shape& s) {
        if (!Over().empty()) return {};
        Winding rule;
        Contours contours = ShapeContours(s, tol_, rule, &budget_);
        // Flattening may have just broken the point budget, so this second check keeps such
        // contours from reaching the tessellator.
        if (!Over().empty()) return {};
        if (s.clips.empty()) return Tessellate(contours, rule, &over_);
        // The shape must be brought to winding 1 before it meets a clip. A spot the shape covers
        // twice would otherwise count as 2 by itself and pass the AbsGeqTwo test outside the clip.
        Contours region = Boundary(contours, rule, &over_);
        for (size_t i = 0; i < s.clips.size() && !region.empty(); ++i) {
            const Contours& clip = ClipBoundary(s.clips[i]);
            // The last clip is overlaid and tessellated in one go, which saves a Boundary pass.
            // With clips A and B, the region is first cut to A through Intersect, then laid over B
            // and turned into triangles. If the region runs empty earlier, the loop stops and
            // nothing is returned.
            if (i + 1 == s.clips.size()) {
                if (clip.empty()) return {};
                Contours both = region;
                Append(both, clip);
                return Tessellate(both, Winding::AbsGeqTwo, &over_);
            }
            region = Intersect(region, clip);
        }
        return {};
    }

    // The shape's painted region, normalised (for silhouettes).
    Contours ShapeRegion(const Shape& s) {
        if (!Over().empty()) return {};
        Winding rule;
        Contours contours = ShapeContours(s, tol_, rule, &budget_);
        if (!Over().empty()) return {};
        Contours region = Boundary(contours, rule, &over_);
        for (int c : s.clips) region = Intersect(region, ClipBoundary(c));
        return region;
    }

private:
    Contours Intersect(const Contours& a, const Contours& b) {
        // A single normalised region has winding 1 and could never reach 2, so the answer is known
        // without tessellating.
        if (a.empty() || b.empty()) return {};
        Contours both = a;
        Append(both, b);
        return Boundary(both, Winding::AbsGeqTwo, &over_);
    }

    // Held by reference, so the document must outlive the builder.
    const VectorArt::Document& doc_;
    double tol_;
    std::map<int, Contours> clips_;
    PointBudget budget_;
    std::string over_;
};

// How a painted mesh's vertices of one shape are painted (render::PaintVertex).
struct VertexPaint {
    uint32_t rgba = 0;  // solid: the colour; gradient: multiplied into it
    const Gradient* gradient = nullptr;
    uint16_t ramp = 0;
};

// Adds triangles in one colour, dropping the ones that collapse to nothing in float and the
// vertices no triangle uses. With `paint`, the mesh is a painted one and gets paint vertices too.
void AddTriangles(Mesh& mesh, const Triangles& t, uint32_t rgba,
                  const VertexPaint* paint = nullptr) {
    // Maps each source vertex to its place in the mesh, with UINT32_MAX meaning not added yet. The
    // table lasts for one call, so triangles of one shape share vertices but different shapes do
    // not, which lets each keep its own colour.
    std::vector<uint32_t> remap(t.vertices.size(), UINT32_MAX);
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        uint32_t a = t.indices[i], b = t.indices[i + 1], c = t.indices[i + 2];
        if (a >= t.vertices.size() || b >= t.vertices.size() || c >= t.vertices.size()) continue;
        float ax = float(t.vertices[a].x), ay = float(t.vertices[a].y);
        float bx = float(t.vertices[b].x), by = float(t.vertices[b].y);
        float cx = float(t.vertices[c].x), cy = float(t.vertices[c].y);
        // Twice the signed area, taken from the rounded float corners because those are what the
        // mesh stores. Near x = 1000000 floats are 0.0625 apart, so corners 0.01 apart can land on
        // the same value and leave a triangle with no area.
        double area = (double(bx) - ax) * (double(cy) - ay) - (double(by) - ay) * (double(cx) - ax);
        if (area == 0) continue;
        for (uint32_t v : {a, b, c}) {
            if (remap[v] == UINT32_MAX) {
                remap[v] = uint32_t(mesh.vertices.size());
                Point p = t.vertices[v];
                mesh.vertices.push_back({float(p.x), float(p.y), rgba});
                mesh.bounds.Add(Point(float(p.x), float(p.y)));
                if (paint) {
                    render::PaintVertex pv{float(p.x), float(p.y), paint->rgba};
                    if (const Gradient* g = paint->gradient) {
                        // The gradient position is computed from the double-precision point,
                        // before rounding to float can disturb it.
                        const Point q = g->Map(p);
                        pv.gx = float(q.x);
                        pv.gy = float(q.y);
                        pv.fx = float(g->focal.x);
                        pv.fy = float(g->focal.y);
                        pv.ramp = paint->ramp;
                        pv.kind = g->kind == Gradient::Kind::Linear ? render::PaintKind::Linear
                                                                    : render::PaintKind::Radial;
                        pv.spread = g->spread == Gradient::Spread::Pad ? render::Spread::Pad
                                    : g->spread == Gradient::Spread::Reflect
                                        ? render::Spread::Reflect
                                        : render::Spread::Repeat;
                    }
                    // Pushed in step with mesh.vertices, so the same indices address both arrays.
                    // This holds only if every AddTriangles call on a mesh passes paint or none
                    // does.
                    mesh.paint.push_back(pv);
                }
            }
            mesh.indices.push_back(remap[v]);
        }
    }
}

// The layer steps of shapes [from, to) whose triangles start at starts[i], taking the groups
// from `next` on that begin inside the range.
void AddSteps(Mesh& mesh, const std::vector<Group>& groups, const std::vector<uint32_t>& starts,
              size_t from, size_t to, size_t& next, int depth = 0) {
    // Turns a range of shapes into a range of indices, so starts needs one entry past the last
    // shape. With starts {0, 6, 6, 15}, shapes [0, 2) give first 0 and count 6, while shape 1
    // alone has no triangles and adds no step.
    auto draw = [&](size_t a, size_t b) {
        const uint32_t first = starts[a], last = starts[b];
        if (last <= first) return;
        // Only a Draw that is the very last step and ends exactly here is extended, so nothing
        // merges across the start or end of a group.
        if (!mesh.steps.empty() && mesh.steps.back().kind == render::LayerStep::Kind::Draw &&
            mesh.steps.back().first + mesh.steps.back().count == first) {
            mesh.steps.back().count += last - first;
            return;
        }
        render::LayerStep s;
        s.first = first;
        s.count = last - first;
        mesh.steps.push_back(s);
    };
    size_t at = from;
    // `next` is shared with the recursive calls, so each group is consumed once; this relies on
    // groups being sorted by begin with outer ones before inner ones. For five visible shapes and
    // a masked group with begin 1, end 3 and maskEnd 4, the steps are Draw 0, Begin, Draw 1-2,
    // BeginMask, Draw 3, End, Draw 4.
    while (next < groups.size() && groups[next].begin < to) {
        const Group& g = groups[next++];
        // `at` does not move for a skipped group, so its shapes are still drawn, just without the
        // layer.
        if (g.begin < at || g.maskEnd > to || depth > budget::kMaxDepth) continue;  // malformed
        draw(at, g.begin);
        render::LayerStep begin;
        begin.kind = render::LayerStep::Kind::Begin;
        begin.opacity = g.opacity;
        mesh.steps.push_back(begin);
        AddSteps(mesh, groups, starts, g.begin, g.end, next, depth + 1);
        if (g.HasMask()) {
            render::LayerStep mask;
            mask.kind = render::LayerStep::Kind::BeginMask;
            mask.luminance = g.luminance;
            mesh.steps.push_back(mask);
            AddSteps(mesh, groups, starts, g.end, g.maskEnd, next, depth + 1);
        }
        render::LayerStep end;
        end.kind = render::LayerStep::Kind::End;
        mesh.steps.push_back(end);
        at = g.maskEnd;
    }
    draw(at, to);
}

// One shape's flattened outline for hit tests; bounds comes from the flattened points and rejects
// far-away points cheaply.
struct HitShape {
    Contours contours;
    Winding rule;
    Rect bounds;
};
// A point is inside when at least one item contains it and every clip listed in `clips` does too.
struct HitClip {
    std::vector<std::pair<Contours, Winding>> items;
    std::vector<int> clips;
};

}  // namespace

// Derived data for one document. The mutex guards both tables and the clock, while the hit data is
// written once under hitOnce and only read after that, so it needs no lock.
struct VectorArt::Cache {
    std::mutex mutex;
    struct Entry {
        std::shared_ptr<const Mesh> mesh;
        uint64_t used = 0;
    };
    std::map<int, Entry> meshes, silhouettes;
    uint64_t clock = 0;

    // overLogged is shared by meshes, silhouettes and hit tests, so whichever breaks a budget
    // first is the one that gets logged.
    std::once_flag hitOnce, overLogged;
    std::vector<HitShape> hitShapes;
    std::vector<HitClip> hitClips;

    template <typename Build>
    std::shared_ptr<const Mesh> Get(std::map<int, Entry>& table, int lod, Build&& build) {
        // The lock is held while build() runs, so two threads never build the same level twice,
        // though requests for other levels wait as well. The mutex is not recursive, so build()
        // must not call Get.
        std::lock_guard lock(mutex);
        Entry& e = table[lod];
        e.used = ++clock;
        // An over-budget build yields an empty mesh that is cached like any other, which avoids
        // repeating the failed work on each request.
        if (!e.mesh) e.mesh = std::make_shared<const Mesh>(build());
        // Drops the least recently used level. The entry just asked for holds the highest clock
        // value, so it is never the one erased and `e` stays valid. Callers still holding an
        // evicted mesh keep it alive through their shared_ptr.
        while (table.size() > kCachedLevels) {
            auto oldest = std::min_element(
                table.begin(), table.end(),
                [](const auto& x, const auto& y) { return x.second.used < y.second.used; });
            table.erase(oldest);
        }
        return e.mesh;
    }
};

void Rect::Add(Point p) {
    // The first point replaces the empty state outright; taking min and max against it would mix
    // in whatever values mark a rect as empty.
    if (Empty()) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        return;
    }
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
}

void Rect::Add(const Rect& r) {
    if (r.Empty()) return;
    Add(Point(r.minX, r.minY));
    Add(Point(r.maxX, r.maxY));
}

// Uses control points instead of the curves' true extremes. A Bézier curve stays within the hull
// of its control points, so the box can be too large but not too small.
Rect Path::Bounds() const {
    Rect r;
    for (const SubPath& sp : subpaths) {
        r.Add(sp.from);
        for (const Segment& s : sp.segments) {
            r.Add(s.to);
            switch (s.kind) {
                case Segment::Kind::Line:
                    break;
                case Segment::Kind::Cubic:
                    r.Add(s.c2);
                    [[fallthrough]];
                case Segment::Kind::Quad:
                    r.Add(s.c1);
                    break;
                case Segment::Kind::Arc: {
                    // The whole ellipse's box: loose for a short arc, but always outside it.
                    double hx = std::hypot(s.axisX.x, s.axisY.x),
                           hy = std::hypot(s.axisX.y, s.axisY.y);
                    // The ellipse is centre + cos(t) * axisX + sin(t) * axisY, so its reach in x
                    // is the hypotenuse of the two x parts, and likewise in y. Axes (3, 4) and
                    // (-4, 3) give 5 both ways, a circle of radius 5.
                    r.Add(s.centre - Point(hx, hy));
                    r.Add(s.centre + Point(hx, hy));
                    break;
                }
            }
        }
    }
    return r;
}

// Colour is multiplied by the clamped alpha before rounding to bytes. Full red at alpha 0.5 gives
// 127.5, which rounds to 128 in both the red and the alpha byte.
uint32_t PackPremultiplied(const Color& c) {
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    float a = std::clamp(c.a, 0.0f, 1.0f);
    return render::PackRgba(byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a));
}

bool Mesh::Contains(Point p) const {
    if (bounds.Empty() || !bounds.Contains(p)) return false;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const render::ColorVertex &a = vertices[indices[i]], &b = vertices[indices[i + 1]],
                                  &c = vertices[indices[i + 2]];
        // Each value tells which side of one edge the point is on. Mixed signs mean outside, so
        // either triangle orientation works and a point on an edge counts as inside. For (0,0),
        // (4,0), (0,4), the point (1,1) gives 4, 8, 4 and is inside, while (4,4) gives 16 and -16
        // on the first two edges and is outside.
        double d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        double d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
        double d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

int LodForScale(double pixelsPerUnit) {
    // Written as a negated test so that NaN takes this path along with zero and negative scales.
    if (!(pixelsPerUnit > 0)) return kMinLod;
    // Rounds up, so the mesh is at least as fine as the scale needs: 3 pixels per unit gives level
    // 2. The small subtraction keeps a scale that is 4 but for rounding error at level 2 instead
    // of jumping to 3.
    double lod = std::ceil(std::log2(pixelsPerUnit) - 1e-9);
    return int(std::clamp(lod, double(kMinLod), double(kMaxLod)));
}

double ToleranceForLod(int lod) {
    // A quarter of a pixel at the level's own scale: level 2 stands for 4 pixels per unit and
    // gives 0.0625 units, which is 0.25 pixels.
    return 0.25 * std::ldexp(1.0, -std::clamp(lod, kMinLod, kMaxLod));
}

// Both pointers are set from the start, so the accessors can dereference them without a check even
// on art that was never loaded.
VectorArt::VectorArt() : doc_(std::make_shared<Document>()), cache_(std::make_shared<Cache>()) {}

VectorArt VectorArt::FromString(std::string_view svg, std::string_view name) {
    VectorArt art;
    auto doc = std::make_shared<Document>();
    doc->name = std::string(name);
    // On failure the name and error stay for the caller, but whatever was already parsed is
    // cleared so that half a picture is never drawn.
    if (!ParseSvg(svg, *doc)) {
        doc->ok = false;
        doc->shapes.clear();
        doc->clips.clear();
        doc->groups.clear();
        Log::Warning("vector art: " + doc->name + " does not load: " + doc->error);
    }
    // The new art came with a fresh cache. Swapping the document on art whose cache is already
    // filled would keep serving the old meshes.
    art.doc_ = std::move(doc);
    return art;
}

VectorArt VectorArt::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    std::string error;
    if (!in) {
        error = "cannot open the file";
    } else {
        std::ostringstream ss;
        ss << in.rdbuf();
        text = std::move(ss).str();
        if (text.size() > kMaxFileBytes) error = "the file is larger than 64 MB";
    }
    if (!error.empty()) {
        VectorArt art;
        auto doc = std::make_shared<Document>();
        doc->name = path;
        doc->error = error;
        Log::Warning("vector art: " + path + " does not load: " + error);
        art.doc_ = std::move(doc);
        return art;
    }
    return FromString(text, path);
}

bool VectorArt::Ok() const {
    return doc_->ok;
}
const std::string& VectorArt::Error() const {
    return doc_->error;
}
const std::string& VectorArt::Name() const {
    return doc_->name;
}
const Rect& VectorArt::ViewBox() const {
    return doc_->viewBox;
}
const std::vector<Shape>& VectorArt::Shapes() const {
    return doc_->shapes;
}
const std::vector<Clip>& VectorArt::Clips() const {
    return doc_->clips;
}
const std::vector<Group>& VectorArt::Groups() const {
    return doc_->groups;
}

double Stroke::MaxStretch() const {
    if (!Mapped()) return 1;
    double a = pen[0], b = pen[1], c = pen[2], d = pen[3];
    double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    // The larger singular value of the pen matrix: sum is the two stretches squared and added, det
    // their product. For a pen scaling by 3 and 2, sum is 13 and det 6, so 6.5 + 2.5 = 9 and the
    // result is 3. The max guards against a slightly negative difference when both stretches are
    // equal.
    return std::sqrt(sum / 2 + std::sqrt(std::max(0.0, sum * sum / 4 - det * det)));
}

Rect VectorArt::Bounds() const {
    Rect r;
    for (const Shape& s : doc_->shapes) {
        // Mask shapes shape a group's visibility and are not painted themselves; BuildSilhouette
        // and ShapeAt leave them out too.
        if (s.mask) continue;
        Rect b = s.path.Bounds();
        if (s.isStroke) {
            // Room for caps, joins up to the miter limit.
            double pad =
                s.stroke.width / 2 * s.stroke.MaxStretch() *
                std::max(1.5, s.stroke.join == LineJoin::Miter ? s.stroke.miterLimit : 1.5);
            // A stroke of width 2 with a miter limit of 4 and no pen is padded by 4. The floor of
            // 1.5 half widths covers the corner of a square cap, which reaches about 1.414. Clips
            // are not considered, so the result can be larger than what shows.
            b = {b.minX - pad, b.minY - pad, b.maxX + pad, b.maxY + pad};
        }
        r.Add(b);
    }
    return r;
}

// A mesh over a budget is dropped whole (a picture with holes in it would be worse than none)
// and said once per picture, not once per frame and level of detail.
void VectorArt::ReportOverBudget(const std::string& why, double tolerance) const {
    std::call_once(cache_->overLogged, [&] {
        Log::Warning("vector art: " + doc_->name + " draws as nothing at tolerance " +
                     std::to_string(tolerance) + ": " + why);
    });
}

Mesh VectorArt::BuildMesh(double tolerance) const {
    Mesh mesh;
    RegionBuilder builder(*doc_, tolerance);
    const auto& shapes = doc_->shapes;
    // One group or gradient anywhere makes the whole mesh a painted one, because paint vertices
    // must then exist for every shape.
    bool painted = !doc_->groups.empty();
    for (const Shape& s : shapes) painted = painted || s.gradient;
    std::vector<uint32_t> starts;
    std::map<std::vector<uint32_t>, uint16_t> ramps;
    for (const Shape& s : shapes) {
        // Recorded for every shape, including masks and those that end up with no triangles, so
        // that shape numbers in groups index it directly.
        starts.push_back(uint32_t(mesh.indices.size()));
        Triangles t = builder.ShapeTriangles(s);
        if (!builder.Over().empty()) {
            ReportOverBudget(builder.Over(), tolerance);
            return Mesh{};
        }
        if (!painted) {
            AddTriangles(mesh, t, PackPremultiplied(s.color));
            continue;
        }
        VertexPaint paint;
        paint.rgba = PackPremultiplied(s.color);
        uint32_t flat = paint.rgba;
        // A shape with no triangles needs no ramp, so none is stored for it.
        if (s.gradient && t.indices.size() >= 3) {
            // Plain uses of the mesh see the gradient's middle colour.
            Color mid = s.gradient->At(0.5);
            mid.a *= s.color.a;
            flat = PackPremultiplied(mid);
            std::vector<uint32_t> ramp = GradientRamp(*s.gradient);
            auto it = ramps.find(ramp);
            // Identical ramps are shared by content. Indices must fit in 16 bits, so 65535
            // distinct ramps are kept, numbered 0 to 65534 in the order they are appended to
            // mesh.ramps.
            if (it == ramps.end() && ramps.size() < 0xffff) {
                const uint16_t index = uint16_t(ramps.size());
                mesh.ramps.insert(mesh.ramps.end(), ramp.begin(), ramp.end());
                it = ramps.emplace(std::move(ramp), index).first;
            }
            if (it != ramps.end()) {
                paint.gradient = s.gradient.get();
                paint.ramp = it->second;
            } else {
                // With no ramp left to give, the shape is painted in the gradient's middle colour.
                paint.rgba = flat;
            }
        }
        AddTriangles(mesh, t, flat, &paint);
    }
    // The closing entry lets the last shape's range be read as starts[i] to starts[i + 1], as
    // AddSteps does.
    starts.push_back(uint32_t(mesh.indices.size()));
    if (!doc_->groups.empty()) {
        size_t next = 0;
        AddSteps(mesh, doc_->groups, starts, 0, shapes.size(), next);
    }
    return mesh;
}

Mesh VectorArt::BuildSilhouette(double tolerance, Color color) const {
    Mesh mesh;
    RegionBuilder builder(*doc_, tolerance);
    Contours all;
    for (const Shape& s : doc_->shapes)
        if (!s.mask) Append(all, builder.ShapeRegion(s));
    std::string over = builder.Over();
    Triangles t;
    if (over.empty()) t = Tessellate(all, Winding::Positive, &over);
    if (!over.empty()) {
        ReportOverBudget(over, tolerance);
        return Mesh{};
    }
    AddTriangles(mesh, t, PackPremultiplied(color));
    return mesh;
}

std::shared_ptr<const Mesh> VectorArt::MeshForLod(int lod) const {
    // Clamping before the lookup makes all out-of-range levels share one cache entry instead of
    // pushing useful ones out.
    lod = std::clamp(lod, kMinLod, kMaxLod);
    return cache_->Get(cache_->meshes, lod, [&] { return BuildMesh(ToleranceForLod(lod)); });
}

std::shared_ptr<const Mesh> VectorArt::SilhouetteForLod(int lod) const {
    lod = std::clamp(lod, kMinLod, kMaxLod);
    // The key is the level alone and no colour is passed, so a silhouette in another colour cannot
    // come from this table as it stands.
    return cache_->Get(cache_->silhouettes, lod,
                       [&] { return BuildSilhouette(ToleranceForLod(lod)); });
}

// Returns the index of the topmost shape painted at p, or -1. It tests flattened outlines instead
// of mesh triangles, so the answer does not depend on the level of detail; colour and opacity play
// no part.
int VectorArt::ShapeAt(Point p) const {
    const Document& doc = *doc_;
    Cache& cache = *cache_;
    std::call_once(cache.hitOnce, [&] {
        // Flatten once, finely enough that the difference from the true curve is far below
        // anything a finger or even a deep zoom could resolve.
        Rect frame = doc.viewBox;
        frame.Add(Bounds());
        // Scales with the picture: one 1000 units wide is first flattened to 0.0001 units. The
        // next line covers a frame with no size.
        double tol = std::max(frame.Width(), frame.Height()) * 1e-7;
        if (!(tol > 0)) tol = 1e-7;
        // A picture too detailed for the mesh budget at this tolerance is tested at a coarser
        // one; past a ten-thousandth of its size it has no hit shapes at all.
        for (int attempt = 0; attempt < 4; ++attempt, tol *= 10) {
            // Each attempt gets a fresh budget and empty lists, since the previous one may have
            // stopped with results at a finer tolerance.
            PointBudget budget;
            cache.hitShapes.clear();
            cache.hitClips.clear();
            for (const Shape& s : doc.shapes) {
                HitShape h;
                h.contours = ShapeContours(s, tol, h.rule, &budget);
                for (const Contour& c : h.contours)
                    for (const Point& q : c) h.bounds.Add(q);
                // Added even when it has no contours, so that hitShapes[i] stays matched to
                // doc.shapes[i].
                cache.hitShapes.push_back(std::move(h));
            }
            for (const Clip& c : doc.clips) {
                HitClip h;
                for (const ClipItem& item : c.items)
                    h.items.push_back(
                        {FillContours(Flatten(item.path, tol, &budget)), ToWinding(item.rule)});
                h.clips = c.clips;
                cache.hitClips.push_back(std::move(h));
            }
            // Leaves only the call_once lambda; the lookup below still runs.
            if (!budget.exceeded) return;
        }
        cache.hitShapes.clear();
        cache.hitClips.clear();
        ReportOverBudget("more than " + std::to_string(budget::kMaxMeshVertices) +
                             " points for hit tests (mesh budget)",
                         tol);
    });
    // The lambda takes itself as a parameter so that it can recurse. An index out of range counts
    // as outside, matching the empty region ClipBoundary gives for it.
    auto insideClip = [&](auto& self, int index, int depth) -> bool {
        if (index < 0 || size_t(index) >= cache.hitClips.size()) return false;
        const HitClip& c = cache.hitClips[size_t(index)];
        bool any = false;
        for (const auto& [contours, rule] : c.items)
            if (Inside(contours, rule, p)) {
                any = true;
                break;
            }
        if (!any) return false;
        if (depth < 8)
            for (int inner : c.clips)
                if (inner != index && !self(self, inner, depth + 1)) return false;
        return true;
    };
    // The sizes differ when the lists were cleared after the last attempt, and then nothing can be
    // hit.
    if (cache.hitShapes.size() != doc.shapes.size()) return -1;
    // Walks from last to first because later shapes are painted over earlier ones. The decrement
    // inside the condition lets the unsigned index reach 0 without wrapping into the body.
    for (size_t i = doc.shapes.size(); i-- > 0;) {
        const HitShape& h = cache.hitShapes[i];
        if (doc.shapes[i].mask || !h.bounds.Contains(p) || !Inside(h.contours, h.rule, p)) continue;
        bool clipped = false;
        // The point must lie in every one of the shape's clips; if one excludes it, the search
        // goes on to the shapes beneath.
        for (int c : doc.shapes[i].clips)
            if (!insideClip(insideClip, c, 0)) {
                clipped = true;
                break;
            }
        if (!clipped) return int(i);
    }
    return -1;
}

}  // namespace hc::vector
