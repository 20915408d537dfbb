// A stand-in the engine does not have: a trail renderer that holds its points and draws nothing.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace hc::game {

class TrailRenderer : public Renderer {
public:
    std::vector<Vec3> points;
    void Clear() { points.clear(); }
    void Draw(DrawContext&) override {}
};

}  // namespace hc::game
