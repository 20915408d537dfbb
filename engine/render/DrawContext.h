// What a renderer draws with: the device, the current camera's view-projection in double
// precision relative to the camera, scale queries for level-of-detail choice, a scissor stack and
// helpers for vector art and textured quads. World matrices are taken in double; the camera's
// position is subtracted before the multiply and everything is narrowed to float last, so art
// zoomed ten thousand times and more neither shakes nor tears.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Renderer.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/vector/VectorArt.h"

namespace hc {

class Camera;
class GpuMeshCache;
class RenderService;
class Sprite;

struct DrawStats {
    int drawn = 0;    // renderers and overlays drawn
    int culled = 0;   // renderers skipped as off screen
    int precise = 0;  // meshes transformed on the CPU because the GPU's floats would not hold them
};

// A view of the world onto a surface of its own size (a tile of the painting cache): clip space
// is viewProjection * (world - origin), orthographic; `visible` is the world box it shows.
struct DrawView {
    glm::dvec3 origin{0};
    DMat4 viewProjection{1.0};
    int width = 1, height = 1;
    std::optional<WorldBounds> visible;
};

class DrawContext {
public:
    // `camera` null: pixel space of the surface (overlays), origin at the lower left.
    DrawContext(RenderService& service, render::RenderDevice& device, const Camera* camera);
    // Draws seen through `view` instead of a camera (camera() is null).
    DrawContext(RenderService& service, render::RenderDevice& device, const DrawView& view);

    render::RenderDevice& device() { return device_; }
    const Camera* camera() const { return camera_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // clip = relativeViewProjection * (world - origin).
    const glm::dvec3& origin() const { return origin_; }
    const DMat4& relativeViewProjection() const { return viewProjection_; }
    // The 2D map from an object's local x, y to clip space (double, then float).
    glm::dmat3 DClipMatrix(const DMat4& world) const;
    glm::mat3 ClipMatrix(const DMat4& world) const { return glm::mat3(DClipMatrix(world)); }
    // On-screen pixels per local unit of an object (geometric mean of the two axes).
    double PixelsPerUnit(const DMat4& world) const;
    // The visible world box (ortho cameras, overlays); nullopt when it cannot be said.
    std::optional<WorldBounds> VisibleBounds() const { return visible_; }
    bool IsVisible(const WorldBounds& bounds) const;

    // Scissor in surface pixels, origin at the lower left; nested pushes intersect.
    void PushScissor(const Rect& screenRect);
    // The same with a device rectangle (origin at the upper left), as ScreenRectOf gives.
    void PushScissor(const render::PixelRect& deviceRect);
    void PopScissor();
    // The device pixels (origin at the upper left) whose centres lie inside world box `box` in the
    // plane z = `z`, through this camera; nullopt when part of the box is behind a perspective
    // camera and no rectangle can stand for it.
    std::optional<render::PixelRect> ScreenRectOf(const WorldBounds& box, double z) const;

    // Vector art in local units: art x right, art y flipped to point up, `pivot` (fraction of the
    // view box) on the local origin, one art unit per local unit.
    static DMat4 ArtToLocal(const vector::VectorArt& art, Vec2 pivot = {0.5f, 0.5f});
    // Draws `art` with `world` mapping art units to the world (compose with ArtToLocal). Picks
    // the level of detail from the on-screen scale. False when nothing was drawn.
    bool DrawVector(const vector::VectorArt& art, const DMat4& world, const render::Tint& tint = {},
                    bool silhouette = false);
    // A textured rectangle [lo, hi] in local units with texture coordinates [uvLo, uvHi]
    // (v down, as textures are stored). `rgba` is a premultiplied vertex colour (PackRgba).
    void DrawTexturedQuad(render::TextureHandle texture, const DMat4& world, Vec2 lo, Vec2 hi,
                          Vec2 uvLo = {0, 0}, Vec2 uvHi = {1, 1}, uint32_t rgba = 0xffffffffu,
                          const render::Tint& tint = {});
    // Many quads at once, already in clip space (particles); batched into one device call.
    void DrawTexturedClip(render::TextureHandle texture,
                          std::span<const render::TexVertex> vertices,
                          std::span<const uint32_t> indices, const render::Tint& tint = {});
    // A raster or vector sprite over local rectangle [lo, hi] (flip by swapping lo and hi).
    void DrawSprite(const Sprite& sprite, const DMat4& world, Vec2 lo, Vec2 hi, const Color& color);
    // The device texture of a raster sprite's pixels (uploaded once), and a plain white one.
    render::TextureHandle TextureFor(const Sprite& sprite);
    render::TextureHandle WhiteTexture();

    GpuMeshCache& meshes();
    DrawStats& stats() { return stats_; }

private:
    void ApplyScissor();
    double PixelsPerUnit(const glm::dmat3& clip) const;
    RenderService& service_;
    render::RenderDevice& device_;
    const Camera* camera_;
    int width_, height_;
    glm::dvec3 origin_{0};
    DMat4 viewProjection_{1.0};
    std::optional<WorldBounds> visible_;
    std::vector<render::PixelRect> scissors_;
    DrawStats stats_;
};

}  // namespace hc
