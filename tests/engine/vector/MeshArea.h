// The area a mesh's triangles cover, for tests that check how much of a shape was drawn.
#pragma once

#include <cmath>

#include "engine/vector/VectorArt.h"

namespace hc::vector::testing {

inline double Area(const Mesh& m) {
    double a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto &p = m.vertices[m.indices[i]], &q = m.vertices[m.indices[i + 1]],
                   &r = m.vertices[m.indices[i + 2]];
        a += std::abs((double(q.x) - p.x) * (double(r.y) - p.y) -
                      (double(q.y) - p.y) * (double(r.x) - p.x)) /
             2;
    }
    return a;
}

}  // namespace hc::vector::testing
