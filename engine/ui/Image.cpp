/*
 * Draws a picture or a plain colour over an element, whole or cut to a fill, and tests pointer
 * hits against its alpha. DrawGraphic fits the rectangle with DrawRect, then sends vector art to
 * DrawVector and turns anything else into a quad clipped to the pieces from Regions. DrawVector
 * tries an uncut draw, then a scissor, then triangles cut on the CPU and kept in clipped_, taking
 * the first that can show the fill. HitTestLocal uses the same DrawRect, so its alpha lookup lines
 * up with the picture.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace hc::ui {
namespace {

// Red is the lowest byte and alpha the highest: 0xff0000ff is opaque red.
Color Unpack(uint32_t rgba) {
    return {float(rgba & 0xff) / 255.f, float((rgba >> 8) & 0xff) / 255.f,
            float((rgba >> 16) & 0xff) / 255.f, float((rgba >> 24) & 0xff) / 255.f};
}

render::Tint TintOf(const Color& c) {
    return {glm::vec4(c.r, c.g, c.b, c.a), 1.f};
}

// Art units (y down, view box) to the element's local space over rectangle r (y up).
glm::dmat3 ArtToRect(const vector::VectorArt& art, const Rect& r) {
    // The y scale is negated and the view box's top lands on the rectangle's top edge. A 0..100
    // view box over a rectangle at y = -50 with height 50 has sy = 0.5 and a y offset of 0, so art
    // y 0 maps to 0 and 100 to -50. An empty view box gets scale 1 instead of a division by zero.
    const vector::Rect& vb = art.ViewBox();
    const double sx = vb.Width() > 0 ? r.width / vb.Width() : 1;
    const double sy = vb.Height() > 0 ? r.height / vb.Height() : 1;
    glm::dmat3 m(1.0);
    m[0][0] = sx;
    m[1][1] = -sy;
    m[2][0] = r.x - vb.minX * sx;
    m[2][1] = r.y + r.height + vb.minY * sy;
    return m;
}

DMat4 ToMat4(const glm::dmat3& m) {
    DMat4 out(1.0);
    out[0][0] = m[0][0], out[0][1] = m[0][1];
    out[1][0] = m[1][0], out[1][1] = m[1][1];
    // The 2D translation moves from column 2 to column 3, which leaves z untouched.
    out[3][0] = m[2][0], out[3][1] = m[2][1];
    return out;
}

}  // namespace

Vec2 Image::NativeSize(const Sprite& s) {
    if (s.isVector()) {
        const vector::Rect& vb = s.art() ? s.art()->ViewBox() : vector::Rect{};
        return {float(vb.Width()), float(vb.Height())};
    }
    // A density that is not positive counts as 100. At 50 pixels per unit, 200 pixels become 400
    // canvas units.
    const float ppu = s.pixelsPerUnit() > 0 ? s.pixelsPerUnit() : 100.f;
    return s.rect().size() * (100.f / ppu);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    const auto& s = activeSprite();
    if (!rt || !s) return;
    const Vec2 n = NativeSize(*s);
    rt->SetSizeWithCurrentAnchors(true, n.x);
    rt->SetSizeWithCurrentAnchors(false, n.y);
}

Rect Image::DrawRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    const auto& s = activeSprite();
    if (!preserveAspect || !s) return r;
    const Vec2 n = NativeSize(*s);
    if (n.x <= 0 || n.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    // The smaller ratio makes both sides fit, and the pivot shares out the space left over. A
    // 200x100 sprite in a 100x100 rectangle gets k = 0.5 and size 100x50; pivot.y = 0.5 leaves 25
    // below it, and 0 sets it on the bottom edge.
    const float k = std::min(r.width / n.x, r.height / n.y);
    const Vec2 size = n * k;
    const Vec2 pivot = rt->pivot;
    return {r.x + (r.width - size.x) * pivot.x, r.y + (r.height - size.y) * pivot.y, size.x,
            size.y};
}

std::vector<ConvexRegion> Image::Regions(const Rect& r) const {
    const float amount = type == ImageType::Filled ? std::clamp(fillAmount, 0.f, 1.f) : 1.f;
    return MapRegions(FillRegions(fillMethod, fillOrigin, fillClockwise, amount), r);
}

bool Image::HitTestLocal(Vec2 p) const {
    if (!Graphic::HitTestLocal(p)) return false;
    if (alphaHitTestMinimumThreshold <= 0) return true;
    const auto& s = activeSprite();
    if (!s) return color.a >= alphaHitTestMinimumThreshold;
    const Rect r = DrawRect();
    if (!r.Contains(p) || r.width <= 0 || r.height <= 0) return false;
    const Vec2 t = (p - r.min()) / r.size();  // 0..1, y up
    if (s->isVector()) {
        if (!s->art()) return false;
        const vector::Rect& vb = s->art()->ViewBox();
        // t.y runs up while art y runs down, hence 1 - t.y.
        const vector::Point ap{vb.minX + t.x * vb.Width(), vb.minY + (1 - t.y) * vb.Height()};
        const int shape = s->art()->ShapeAt(ap);
        if (shape < 0) return false;
        const auto& shapes = s->art()->Shapes();
        if (size_t(shape) >= shapes.size()) return false;
        return shapes[size_t(shape)].color.a * color.a >= alphaHitTestMinimumThreshold;
    }
    const auto& px = s->pixels();
    if (!px || px->width <= 0 || px->height <= 0) return false;
    const Rect sr = s->rect();
    // For a sprite covering its whole texture, a point on the right or top edge gives an index one
    // past the last pixel; the clamp brings it back.
    const int x = std::clamp(int(std::floor(sr.x + t.x * sr.width)), 0, px->width - 1);
    const int yUp = std::clamp(int(std::floor(sr.y + t.y * sr.height)), 0, px->height - 1);
    // Rows are stored top first, four bytes a pixel with alpha last: in a picture 4 pixels high,
    // yUp = 3 reads row 0.
    const size_t i = (size_t(px->height - 1 - yUp) * size_t(px->width) + size_t(x)) * 4 + 3;
    if (i >= px->rgba.size()) return false;
    return float(px->rgba[i]) / 255.f * color.a >= alphaHitTestMinimumThreshold;
}

void Image::DrawGraphic(UiPainter& painter) {
    // The negated comparison also makes a NaN amount draw nothing.
    if (type == ImageType::Filled && !(fillAmount > 0)) return;
    const Rect r = DrawRect();
    if (r.width <= 0 || r.height <= 0) return;
    const DMat4 world = transform().DWorldMatrix();
    const auto& s = activeSprite();
    if (s && s->isVector()) {
        DrawVector(painter, *s, r, world);
        return;
    }
    render::TextureHandle texture;
    Polygon quad = QuadPolygon(r, color);
    if (s) {
        texture = painter.context().TextureFor(*s);
        const auto& px = s->pixels();
        // A sprite without a texture is skipped, since UiPainter::Draw would replace the null
        // handle with white and show a solid box.
        if (!texture || !px || px->width <= 0 || px->height <= 0) return;
        const Rect sr = s->rect();
        const float W = float(px->width), H = float(px->height);
        const float u0 = sr.x / W, u1 = (sr.x + sr.width) / W;
        // The sprite's rectangle counts from the bottom and v from the top: height 25 at y = 0 in
        // a texture 100 pixels high spans v 0.75 to 1. The coordinates must be set before
        // clipping, which interpolates them.
        const float vTop = 1 - (sr.y + sr.height) / H, vBottom = 1 - sr.y / H;
        quad[0].uv = {u0, vBottom};
        quad[1].uv = {u1, vBottom};
        quad[2].uv = {u1, vTop};
        quad[3].uv = {u0, vTop};
    }
    std::vector<UiVertex> tris;
    for (const ConvexRegion& region : Regions(r)) AppendFan(ClipConvex(quad, region), tris);
    painter.Triangles(world, tris, texture);
}

void Image::DrawVector(UiPainter& painter, const Sprite& s, const Rect& r, const DMat4& world) {
    const auto& art = s.art();
    if (!art || !art->Ok()) return;
    Color c = color;
    c.a *= painter.alpha;
    const glm::dmat3 artToLocal = ArtToRect(*art, r);
    const DMat4 artWorld = world * ToMat4(artToLocal);
    const bool partial = type == ImageType::Filled && fillAmount < 1;
    if (!partial) {
        painter.context().DrawVector(*art, artWorld, TintOf(c));
        return;
    }
    const auto regions = Regions(r);
    if (fillMethod != FillMethod::Radial360 && regions.size() == 1) {
        const ConvexRegion& box = regions[0];
        // Points 0 and 2 are taken as the lower left and upper right corners, so a linear fill's
        // piece has to start at its lower left.
        const Rect local{box[0].x, box[0].y, box[2].x - box[0].x, box[2].y - box[0].y};
        if (auto screen = painter.ScreenRect(world, local, true)) {
            painter.context().PushScissor(*screen);
            painter.context().DrawVector(*art, artWorld, TintOf(c));
            painter.context().PopScissor();
            return;
        }
    }
    const int lod = vector::LodForScale(painter.context().PixelsPerUnit(artWorld));
    ClippedArt& k = clipped_;
    // Colour and group alpha are left out of this key because the tint carries them, so a fade
    // reuses the cut. The pivot and preserveAspect act through r.
    if (k.art != art.get() || k.lod != lod || k.method != fillMethod || k.origin != fillOrigin ||
        k.clockwise != fillClockwise || k.amount != fillAmount || !(k.rect == r)) {
        k.art = art.get();
        k.lod = lod;
        k.method = fillMethod;
        k.origin = fillOrigin;
        k.clockwise = fillClockwise;
        k.amount = fillAmount;
        k.rect = r;
        k.mesh = art->MeshForLod(lod);
        std::vector<UiVertex> local;
        local.reserve(k.mesh->indices.size());
        for (uint32_t idx : k.mesh->indices) {
            if (idx >= k.mesh->vertices.size()) continue;
            const render::ColorVertex& v = k.mesh->vertices[idx];
            const glm::dvec3 p = artToLocal * glm::dvec3(v.x, v.y, 1.0);
            local.push_back({Vec2(float(p.x), float(p.y)), Vec2(0.5f), Unpack(v.rgba)});
        }
        // Only whole triangles go on to the clipper: 8 vertices are trimmed to 6.
        local.resize(local.size() / 3 * 3);
        k.triangles = ClipTriangles(local, regions);
    }
    // With a group alpha of 0.5 left in place, the painter would apply it on top of the tint and
    // show 0.25. It is put back afterwards because the painter is shared with the elements drawn
    // next.
    const float keep = painter.alpha;
    painter.alpha = 1;  // the group alpha is in the tint
    painter.Triangles(world, k.triangles, {}, true, TintOf(c));
    painter.alpha = keep;
}

}  // namespace hc::ui
