// Draws a vector picture on its object: one art unit per local unit, y up, the pivot (a fraction
// of the view box) on the object's origin. The level of detail follows the on-screen scale.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/vector/VectorArt.h"

namespace hc {

class VectorRenderer : public Renderer {
public:
    std::shared_ptr<const vector::VectorArt> art;
    Color color{1, 1, 1, 1};  // tint multiplied into the art's colours
    Vec2 pivot{0.5f, 0.5f};
    bool silhouette = false;  // one flat layer in `color` (hints, outlines)

    std::optional<WorldBounds> worldBounds() const override;
    std::optional<uint64_t> cacheKey() const override;
    void Draw(DrawContext& context) override;

private:
    // The art's painted area, kept while the art stays the same (the pass asks every frame).
    mutable std::weak_ptr<const vector::VectorArt> boundsArt_;
    mutable vector::Rect bounds_;
};

}  // namespace hc
