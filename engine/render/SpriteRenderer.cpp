// A sprite on a scene object.
#include "engine/render/SpriteRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/DrawContext.h"
#include "engine/render/TileCache.h"

namespace hc {

// Places a sprite's rectangle around its pivot, then uses that same rectangle for culling and
// drawing. An explicit size counts only when both components are positive; otherwise the native
// size applies, or zero without a sprite.
Vec2 SpriteRenderer::drawnSize() const {
    if (size.x > 0 && size.y > 0) return size;
    return sprite ? sprite->nativeSize() : Vec2(0);
}

Rect SpriteRenderer::localBounds() const {
    const Vec2 s = drawnSize();
    const Vec2 pivot = sprite ? sprite->pivot() : Vec2(0.5f);
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

std::optional<WorldBounds> SpriteRenderer::worldBounds() const {
    const Rect r = localBounds();
    return WorldBounds::Around(transform().DWorldMatrix(), {r.x, r.y},
                               {r.x + r.width, r.y + r.height});
}

std::optional<uint64_t> SpriteRenderer::cacheKey() const {
    return HashValues(sprite.get(), sprite ? sprite->pixels().get() : nullptr, color.r, color.g,
                      color.b, color.a, flipX, flipY, size.x, size.y);
}

void SpriteRenderer::Draw(DrawContext& context) {
    if (!sprite) return;
    const Rect r = localBounds();
    if (r.width <= 0 || r.height <= 0) return;
    Vec2 lo = r.min(), hi = r.max();
    // Swapping corners mirrors the picture inside the same rectangle, so the culling box needs no
    // change. The size test above must come first, since a flipped lo.x exceeds hi.x.
    if (flipX) std::swap(lo.x, hi.x);
    if (flipY) std::swap(lo.y, hi.y);
    context.DrawSprite(*sprite, transform().DWorldMatrix(), lo, hi, color);
}

}  // namespace hc
