// A stand-in the engine does not have: a line renderer that holds its points and colours and
// draws nothing.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace hc::game {

class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    void Draw(DrawContext&) override {}
};

}  // namespace hc::game
