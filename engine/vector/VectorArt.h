// Vector art: SVG pictures imported into shapes, turned into triangle meshes on demand at a
// level of detail picked from the on-screen scale, and hit-tested exactly. This is the one
// header game code includes to use vector art.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/device/RenderDevice.h"

namespace hc::vector {

using Point = glm::dvec2;

struct Rect {
    double minX = 0, minY = 0, maxX = -1, maxY = -1;  // empty by default
    bool Empty() const { return maxX < minX || maxY < minY; }
    double Width() const { return Empty() ? 0 : maxX - minX; }
    double Height() const { return Empty() ? 0 : maxY - minY; }
    bool Contains(Point p) const {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
    void Add(Point p);
    void Add(const Rect& r);
};

// Straight (not premultiplied) colour, 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};
// Premultiplied and packed for render::ColorVertex.
uint32_t PackPremultiplied(const Color& c);

enum class FillRule { NonZero, EvenOdd };
enum class LineJoin { Miter, Round, Bevel };
enum class LineCap { Butt, Round, Square };

// A path in art units, already through every transform above it. Arcs stay arcs (as the image
// of a unit-circle arc under an affine map), so circles are round at any zoom.
struct Segment {
    enum class Kind : uint8_t { Line, Quad, Cubic, Arc } kind = Kind::Line;
    Point to;      // end point
    Point c1, c2;  // control points (Quad uses c1)
    // Arc: point(t) = centre + axisX cos t + axisY sin t, t from start to start + sweep.
    Point centre, axisX, axisY;
    double start = 0, sweep = 0;
};
struct SubPath {
    Point from;
    std::vector<Segment> segments;
    bool closed = false;
};
struct Path {
    std::vector<SubPath> subpaths;
    Rect Bounds() const;  // of end and control points: a safe outer box
};

// Structure and style the importer reads, and where it stops short of SVG:
// - Style: presentation attributes, then the rules of every <style> sheet that match (lower
//   specificity first, then later rules), then style="", then the sheets' !important
//   declarations (an !important in style="" is not ranked above those). Selectors: type, *,
//   .class, #id, [attr] and [attr=value], :root, descendant and child combinators, lists. A rule
//   with another pseudo-class, a sibling combinator or a namespace is dropped; at-rules (@media,
//   @import ...) are skipped. Sheets match the document tree, so a <use> copy is styled as its
//   original.
// - Inherited: fill, stroke and their opacities, fill-rule, clip-rule, stroke-*, color,
//   visibility (a child may be visible again), markers, paint-order. opacity, clip-path, display,
//   overflow and vector-effect stay on their element. currentColor takes the color where it is
//   used.
// - Under a non-uniform scale or a skew the pen is the ellipse SVG draws (Stroke::pen).
//   vector-effect: non-scaling-stroke keeps the width and dashes in art units (the picture's
//   own), which is the screen only when the picture is drawn at one pixel per unit.
// - Markers: their content takes its style from the document's root, not from the marked path
//   (as SVG says, for markers defined at the top), and is drawn as shapes of the path (its id,
//   its clips, its opacity) after the path itself.
// - Nested <svg> clips to its viewport unless overflow is visible; a symbol drawn by <use> fits
//   its viewBox but does not clip, as librsvg draws it.
// - A clip path in objectBoundingBox units takes the box of the element's shapes in its user
//   space (for a rotated child, the box round its rotated box).
// - A pattern fill draws the pattern's content once per tile, clipped to the tile and the
//   shape, as shapes of the element (its content takes its style from the document's root); a
//   pattern on a stroke is not drawn.
// - <switch>: the first graphics child whose conditions hold; requiredExtensions fails unless
//   empty, requiredFeatures passes, systemLanguage passes when it lists English. A <title> or
//   <desc> in front is passed over (librsvg takes it and draws nothing).
struct Stroke {
    double width = 1;  // pen units: art units unless `pen` says otherwise
    LineJoin join = LineJoin::Miter;
    LineCap cap = LineCap::Butt;
    double miterLimit = 4;
    // On and off lengths in pen units (even count; empty: solid), and where the pattern starts.
    std::vector<double> dashes;
    double dashOffset = 0;
    // The linear map (a, b, c, d as in matrix(a b c d 0 0)) from pen units to art units. Under a
    // uniform scale it stays the identity and the scale is folded into the lengths above; under
    // a non-uniform scale or a skew the lengths stay in the element's own units and the outline
    // is built there and mapped, so the pen is the ellipse SVG draws.
    std::array<double, 4> pen{1, 0, 0, 1};
    bool Mapped() const { return pen != std::array<double, 4>{1, 0, 0, 1}; }
    double MaxStretch() const;  // of the pen map: art units per pen unit at most
};

// A linear or radial gradient as one shape paints it. `toGradient` (a b c d e f, x' = a x + c y +
// e, y' = b x + d y + f) maps art units into the gradient's own space, where a linear gradient
// runs from t = 0 at x = 0 to t = 1 at x = 1 and a radial one from the focal point (t = 0) to the
// unit circle round the origin (t = 1). Stops are straight colours with their opacity, offsets
// rising from 0 to 1.
struct GradientStop {
    double offset = 0;
    Color color;
};
struct Gradient {
    enum class Kind : uint8_t { Linear, Radial } kind = Kind::Linear;
    enum class Spread : uint8_t { Pad, Reflect, Repeat } spread = Spread::Pad;
    std::vector<GradientStop> stops;
    double toGradient[6] = {1, 0, 0, 1, 0, 0};
    Point focal{0, 0};
    Point Map(Point p) const {
        const double* m = toGradient;
        return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
    }
    // The colour at t in 0..1 (spread already applied), interpolated between stops.
    Color At(double t) const;
};

// One painted layer. A path with both fill and stroke becomes two shapes, fill first.
struct Shape {
    Path path;
    Color color;  // with a gradient: its alpha multiplies the gradient's (fill- and stroke-opacity)
    std::shared_ptr<const Gradient> gradient;  // none: painted in `color`
    FillRule rule = FillRule::NonZero;
    bool isStroke = false;
    Stroke stroke;
    std::vector<int> clips;  // indices into VectorArt::Clips(); the shape shows inside all of them
    std::string id;          // the element's id, or the nearest ancestor's
    bool mask = false;       // part of a mask's content: not seen, hit or outlined itself
};

// Shapes [begin, end) composited together as one layer: a group with opacity below 1, or with a
// mask, whose content is shapes [end, maskEnd). Groups nest (their ranges do) and are listed by
// where they begin, outer first.
struct Group {
    size_t begin = 0, end = 0, maskEnd = 0;
    float opacity = 1;
    bool luminance = true;  // the mask's luminance times its alpha, else its alpha alone
    bool HasMask() const { return maskEnd > end; }
};

// A clip region: the union of its items, each filled with its own rule.
struct ClipItem {
    Path path;
    FillRule rule = FillRule::NonZero;
};
struct Clip {
    std::vector<ClipItem> items;
    std::vector<int> clips;  // a clip path can itself be clipped
};

// Triangles for one picture: positions in art units, colours premultiplied (render::PackRgba
// byte order), plain triangle list, shapes in document order so one draw paints them all.
// A picture with gradients or group layers is also a painted mesh: `paint` holds the same
// vertices with their gradient coordinates, `ramps` the gradients' colours and `steps` the layers
// (render::PaintMeshData); `vertices` then stand for it where a flat colour is all there is.
struct Mesh {
    std::vector<render::ColorVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<render::PaintVertex> paint;
    std::vector<uint32_t> ramps;
    std::vector<render::LayerStep> steps;
    bool Painted() const { return !paint.empty(); }
    render::PaintMeshData PaintData() const { return {paint, indices, ramps, steps}; }
    Rect bounds;
    size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return indices.empty(); }
    // True when the point (art units) lies in some triangle, edges included.
    bool Contains(Point p) const;
};

// Limits on what one picture may ask of the importer, the flattener and the tessellator. Art
// comes from files anyone can edit, so each limit stops one way a small file could crash the
// game, hold a thread for minutes or take gigabytes. A picture over an import budget fails to
// load with one line naming the file, the element and the budget; a mesh over a vertex budget
// is built empty (the picture draws as nothing) with one line.
namespace budget {
// Every number read from the file: far beyond any drawing's units, and small enough that the
// squares and products of the arc and transform maths stay finite.
constexpr double kMaxNumber = 1e9;
// Coordinates after every transform, in art units: float vertices hold whole units up to 2^24,
// beyond that shapes fall apart in the renderer and the tessellator refuses them.
constexpr double kMaxCoordinate = 1e7;
// Commands in one path's data: forty times the busiest path of the shipped art and emoji.
constexpr size_t kMaxPathCommands = 50'000;
// Path segments in the whole picture once every <use> is expanded.
constexpr size_t kMaxSegments = 250'000;
// Elements in the file (the busiest shipped picture has a few hundred).
constexpr size_t kMaxElements = 100'000;
// Elements walked once every <use> is expanded: stops "billion laughs" files, whose copies
// multiply with each level of references.
constexpr size_t kMaxExpandedElements = 100'000;
// <use> inside the target of a <use>, and elements inside each other (references included).
constexpr int kMaxUseDepth = 16;
// Selector tests while matching the style sheets against the elements: a drawing's sheet of a
// few dozen rules over a few thousand elements needs well under a million.
constexpr size_t kMaxStyleMatchSteps = 20'000'000;
constexpr int kMaxDepth = 64;
// Points produced by flattening for one mesh, and points handed to one tessellator call: a
// painting at the deepest zoom needs a few hundred thousand.
constexpr size_t kMaxMeshVertices = 2'000'000;
constexpr size_t kMaxTessellatorVertices = 1'000'000;
// Edge pairs the tessellator's pre-check may test for crossings, and crossings it accepts, per
// point handed over (with a floor for small inputs). Art crosses itself a few times a point,
// where strokes overlap their own pieces; a zigzag path crosses itself quadratically often, and
// the tessellator's time grows with the crossings. Both keep a call's time linear in its points.
constexpr size_t kCrossingTestsPerPoint = 64;
constexpr size_t kCrossingsPerPoint = 4;
constexpr size_t kMinCrossingTests = 1'000'000;
constexpr size_t kMinCrossings = 10'000;
// Stops a gradient keeps (its ramp has 256 texels; drawings use a handful), and groups drawn
// through offscreen layers in one picture (each costs the renderer a pass of its own). Past the
// layer budget a group's opacity is multiplied into its shapes and its mask left out, said once.
constexpr size_t kMaxGradientStops = 256;
constexpr size_t kMaxLayers = 1'000;
// Tiles of one pattern fill: each draws the pattern's content again (every element counting
// against the expansion budget too). A pattern finer than this over its shape is not drawn.
constexpr size_t kMaxPatternTiles = 4'096;
}  // namespace budget

// Levels of detail: level L is meant for drawing at up to 2^L pixels per art unit and keeps the
// flattening error under a quarter pixel there.
constexpr int kMinLod = -8;
constexpr int kMaxLod = 24;
int LodForScale(double pixelsPerUnit);
double ToleranceForLod(int lod);  // art units

class VectorArt {
public:
    VectorArt();  // empty, failed art
    // A missing or malformed file gives failed art and a log line; it never throws.
    static VectorArt FromFile(const std::string& path);
    static VectorArt FromString(std::string_view svg, std::string_view name = "svg string");

    bool Ok() const;
    const std::string& Error() const;  // why it failed; empty when Ok
    const std::string& Name() const;

    // The document frame (viewBox, else width × height) and the painted area, in art units.
    const Rect& ViewBox() const;
    Rect Bounds() const;
    const std::vector<Shape>& Shapes() const;
    const std::vector<Clip>& Clips() const;
    const std::vector<Group>& Groups() const;

    // Cached per level; safe to call from several threads. Never null (empty mesh for failed art).
    std::shared_ptr<const Mesh> MeshForLod(int lod) const;
    std::shared_ptr<const Mesh> MeshForScale(double pixelsPerUnit) const {
        return MeshForLod(LodForScale(pixelsPerUnit));
    }
    // The whole picture as one opaque white layer (tint it to colour it); cached per level.
    std::shared_ptr<const Mesh> SilhouetteForLod(int lod) const;

    // Uncached builds at an explicit tolerance in art units.
    Mesh BuildMesh(double tolerance) const;
    Mesh BuildSilhouette(double tolerance, Color color = {1, 1, 1, 1}) const;

    // Exact hit tests in art units against the shapes themselves (fill rules and clips
    // respected), independent of any mesh's level of detail.
    bool HitTest(Point p) const { return ShapeAt(p) >= 0; }
    int ShapeAt(Point p) const;  // the topmost shape under the point, or -1

    struct Document;
    struct Cache;

private:
    void ReportOverBudget(const std::string& why, double tolerance) const;

    std::shared_ptr<const Document> doc_;
    std::shared_ptr<Cache> cache_;
};

}  // namespace hc::vector
