// Draws a raster or vector sprite on its object, tinted, optionally flipped and stretched.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace hc {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false, flipY = false;
    // Drawn size in local units; zero or negative: the sprite's native size.
    Vec2 size{0, 0};

    Vec2 drawnSize() const;
    // The drawn rectangle in local units (around the sprite's pivot).
    Rect localBounds() const;
    std::optional<WorldBounds> worldBounds() const override;
    std::optional<uint64_t> cacheKey() const override;
    void Draw(DrawContext& context) override;
};

}  // namespace hc
