// The draw side of particle effects: a list of particles, filled by the simulation each frame,
// drawn as tinted quads of one sprite (a white square when none) in one batch.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace hc {

struct Particle {
    Vec3 position{0};    // world units, or local to the object when !worldSpace
    float size = 1;      // edge length in the same units
    float rotation = 0;  // degrees, counter-clockwise
    Color color{1, 1, 1, 1};
};

class ParticleRenderer : public Renderer {
public:
    std::vector<Particle> particles;
    std::shared_ptr<const Sprite> sprite;  // raster or vector; null: plain quads
    bool worldSpace = true;

    std::optional<WorldBounds> worldBounds() const override;
    void Draw(DrawContext& context) override;
};

}  // namespace hc
