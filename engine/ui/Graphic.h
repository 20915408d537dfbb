// Graphic: the base of drawable UI elements (colour, raycast target, hit test in the element's
// rectangle), and UiPainter, what the canvas hands each graphic while it walks the tree: the draw
// context, the element's world matrix and the alpha of the canvas groups above it.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/Geometry.h"

namespace hc::ui {

// Triangles a graphic keeps between frames (element space), and the screen vertices the painter
// last made of them with the matrix and alpha they were made for. A still element is then neither
// built nor converted again: its frame costs a comparison and a copy into the recording.
class UiMesh {
public:
    const std::vector<UiVertex>& triangles() const { return triangles_; }
    // For filling anew; whatever the painter made of the old triangles is forgotten.
    std::vector<UiVertex>& Edit() {
        screenValid_ = false;
        return triangles_;
    }

private:
    friend class UiPainter;
    std::vector<UiVertex> triangles_;
    std::vector<render::TexVertex> screen_;
    glm::dmat3 clip_{1.0};
    float alpha_ = 1;
    bool premultiplied_ = false, screenValid_ = false;
};

class UiPainter {
public:
    explicit UiPainter(DrawContext& context) : context_(context) {}
    DrawContext& context() { return context_; }

    float alpha = 1;  // product of the canvas groups above the element being drawn

    // Triangles (plain list) in the local space of `world`. Straight vertex colours are
    // premultiplied here; `premultiplied` says they already are. A null texture draws flat colour.
    void Triangles(const DMat4& world, std::span<const UiVertex> triangles,
                   render::TextureHandle texture = {}, bool premultiplied = false,
                   const render::Tint& tint = {});
    // The same for triangles kept in `mesh`, reusing its screen vertices when the matrix and the
    // alpha are the ones they were made for.
    void Triangles(const DMat4& world, UiMesh& mesh, render::TextureHandle texture = {},
                   bool premultiplied = false, const render::Tint& tint = {});
    // The screen box (pixels, origin lower left) of a local rectangle; nullopt when it is not
    // axis-aligned on screen (rotated), where a scissor cannot stand for it.
    std::optional<Rect> ScreenRect(const DMat4& world, const Rect& local,
                                   bool requireAligned) const;

private:
    void Convert(const glm::dmat3& clip, std::span<const UiVertex> tris, bool premultiplied,
                 std::vector<render::TexVertex>& out) const;
    void Draw(render::TextureHandle texture, std::span<const render::TexVertex> vertices,
              const render::Tint& tint);
    DrawContext& context_;
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Hit test in the element's local space (the plane of its rectangle). Default: the rectangle.
    virtual bool HitTestLocal(Vec2 local) const;
    // Draws the element; `painter.alpha` carries the canvas groups' alpha.
    virtual void DrawGraphic(UiPainter& painter) = 0;
};

}  // namespace hc::ui
