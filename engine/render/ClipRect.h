// A rectangle in its object's local units that clips every world renderer on the object and
// beneath it: the pass takes the rectangle's world box (composed with the object's world matrix
// in double) and draws those renderers under the matching screen scissor of each camera, so the
// cut is exact at every zoom. Clips nested in the hierarchy intersect. The cut is an axis-aligned
// box on screen: a rectangle rotated in the world clips to the box around it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hc {

class ClipRect : public Component {
public:
    glm::dvec2 min{0}, max{0};  // local rectangle [min, max]

    void Set(glm::dvec2 lo, glm::dvec2 hi) {
        min = glm::min(lo, hi);
        max = glm::max(lo, hi);
    }
};

}  // namespace hc
