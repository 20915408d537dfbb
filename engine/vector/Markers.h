// Geometry for markers and viewports: where a path's vertices are and which way it runs
// through them, and the map from a viewBox into a viewport by preserveAspectRatio.
#pragma once

#include <string_view>
#include <vector>

#include "engine/vector/VectorInternal.h"

namespace hc::vector {

struct MarkerVertex {
    enum class Kind { Start, Mid, End } kind = Kind::Mid;
    Point at;
    double angle = 0;  // radians: the bisector of the path's directions in and out
};

// Every vertex of the path in order, as SVG places markers: the first is the start, the last
// the end, the rest mid; a closed subpath has a vertex where it closes.
std::vector<MarkerVertex> MarkerVertices(const Path& path);

struct AspectRatio {
    bool none = false;                  // stretch to fill
    double alignX = 0.5, alignY = 0.5;  // 0 min, 0.5 mid, 1 max
    bool slice = false;                 // cover the viewport rather than fit inside it
};
AspectRatio ParseAspectRatio(std::string_view text);

// Maps the box (x, y, w, h) of user units into the viewport (0, 0, width, height).
Affine ViewBoxTransform(double x, double y, double w, double h, double width, double height,
                        const AspectRatio& ar);

}  // namespace hc::vector
