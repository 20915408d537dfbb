// Vector art on a scene object.
#include "engine/render/VectorRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/DrawContext.h"
#include "engine/render/TileCache.h"

namespace hc {

std::optional<WorldBounds> VectorRenderer::worldBounds() const {
    if (!art || !art->Ok())
        return WorldBounds{};  // nothing to draw: a point box, culled if off screen
    if (boundsArt_.expired() || boundsArt_.lock() != art) {
        bounds_ = art->Bounds();
        boundsArt_ = art;
    }
    const vector::Rect& b = bounds_;
    if (b.Empty()) return WorldBounds{};
    const DMat4 world = transform().DWorldMatrix() * DrawContext::ArtToLocal(*art, pivot);
    return WorldBounds::Around(world, {b.minX, b.minY}, {b.maxX, b.maxY});
}

std::optional<uint64_t> VectorRenderer::cacheKey() const {
    // A canvas group's fade above changes the picture too.
    return HashValues(art.get(), color.r, color.g, color.b, color.a, pivot.x, pivot.y, silhouette,
                      groupAlpha());
}

void VectorRenderer::Draw(DrawContext& context) {
    if (!art || !art->Ok()) return;
    // A canvas group above fades the picture with its whole subtree.
    const float fade = groupAlpha();
    if (fade <= 0) return;
    const DMat4 world = transform().DWorldMatrix() * DrawContext::ArtToLocal(*art, pivot);
    context.DrawVector(
        *art, world, render::Tint{glm::vec4(color.r, color.g, color.b, color.a), fade}, silhouette);
}

}  // namespace hc
