// Image: a sprite (raster or vector) or a plain colour over the element's rectangle, tinted by
// `color`. Filled images show part of the picture; the cut is exact:
//  - raster sprites and plain colour: the quad is clipped to the fill's convex pieces with its
//    texture coordinates interpolated, so the picture does not stretch;
//  - vector art, horizontal and vertical fills: the device scissor (an axis-aligned cut), when
//    the element is axis-aligned on screen;
//  - vector art, radial fills (and rotated elements): the art's triangles clipped against the
//    fill's pieces on the CPU, cached until the fill, the level of detail or the rectangle change.
#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace hc::ui {

enum class ImageType { Simple, Filled };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    // Shown instead of `sprite` while set (a pressed state, a locked icon).
    std::shared_ptr<Sprite> overrideSprite;

    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;  // Radial360: the direction the fill starts from
    bool fillClockwise = true;
    float fillAmount = 1;
    // Fit the picture inside the rectangle with its own aspect ratio, placed by the pivot.
    bool preserveAspect = false;
    // Pointer hits only where the picture's alpha is at least this (0: the whole rectangle).
    // Vector art uses the exact shape test with the topmost shape's alpha.
    float alphaHitTestMinimumThreshold = 0;

    const std::shared_ptr<Sprite>& activeSprite() const {
        return overrideSprite ? overrideSprite : sprite;
    }
    // Native size in canvas units: raster pixels at 100 per unit over the sprite's pixels per
    // unit (a sprite at 100 shows pixel for unit), vector art's view box in art units.
    static Vec2 NativeSize(const Sprite& sprite);
    void SetNativeSize();
    // The rectangle the picture occupies (the element's, or fitted by preserveAspect).
    Rect DrawRect() const;

    bool HitTestLocal(Vec2 local) const override;
    void DrawGraphic(UiPainter& painter) override;

private:
    std::vector<ConvexRegion> Regions(const Rect& r) const;
    void DrawVector(UiPainter& painter, const Sprite& s, const Rect& r, const DMat4& world);
    struct ClippedArt {
        const vector::VectorArt* art = nullptr;
        int lod = 0;
        FillMethod method{};
        FillOrigin origin{};
        bool clockwise = false;
        float amount = -1;
        Rect rect;
        std::shared_ptr<const vector::Mesh> mesh;  // keeps the source alive while cached
        std::vector<UiVertex> triangles;           // local space, premultiplied colours
    } clipped_;
};

}  // namespace hc::ui
