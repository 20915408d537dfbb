// World renderers: components that draw their object through the current camera. The render
// pass draws every enabled renderer on an active object whose layer is in a camera's culling
// mask, sorted by sorting layer, then sorting order, then depth-first scene order, and skips
// those whose world bounds lie outside the camera's view.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hc {

class DrawContext;

// An axis-aligned box in world x, y (double, for deep zoom).
struct WorldBounds {
    glm::dvec2 min{0}, max{0};
    bool Empty() const { return !(min.x <= max.x && min.y <= max.y); }
    bool Intersects(const WorldBounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    // Box around the corners of local rectangle [lo, hi] under a world matrix.
    static WorldBounds Around(const DMat4& world, glm::dvec2 lo, glm::dvec2 hi);
};

class Renderer : public Component {
public:
    int sortingLayer = 0;  // lower layers draw first
    int sortingOrder = 0;  // within a layer, lower orders draw first

    // World box for culling; nullopt: never culled.
    virtual std::optional<WorldBounds> worldBounds() const { return std::nullopt; }
    // What the renderer draws apart from where its object is, as a hash that changes whenever its
    // look does; nullopt when it changes by itself (particles) or cannot say. Only renderers with
    // a key are drawn into the painting cache (TileCache.h).
    virtual std::optional<uint64_t> cacheKey() const { return std::nullopt; }
    // False while the renderer draws nothing through cameras (a canvas drawn as a screen overlay):
    // cameras leave it out of their sorted list, so it cannot split the painting cache's runs.
    virtual bool drawsThroughCameras() const { return true; }
    virtual void Draw(DrawContext& context) = 0;

    // The product of the canvas groups' fades over this renderer (ui::GroupAlpha). Inside a render
    // pass it is what the pass found on its walk down the scene; anywhere else it is worked out
    // from the parents.
    float groupAlpha() const;

private:
    friend class RenderService;
    // The fade the walk of pass `passAlphaPass_` found (see RenderService::CollectRenderers).
    float passAlpha_ = 1;
    uint64_t passAlphaPass_ = 0;
};

}  // namespace hc
