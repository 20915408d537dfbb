/*
 * Turns triangles in an element's local space into the packed, premultiplied clip-space vertices
 * the draw context takes, and gives graphics a default hit test. Both Triangles overloads get a
 * clip matrix from the world matrix, run Convert and pass the result to Draw; the mesh one skips
 * Convert while its kept vertices still match. The painter's alpha is baked into the vertex
 * colours, so it must be set before the call.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace hc::ui {
namespace {

// Straight colours are scaled by their own alpha times the group alpha, premultiplied ones by the
// group alpha alone. Straight (1, 0.5, 0, 0.5) at group alpha 0.5 has m = 0.25 and packs to bytes
// 64, 32, 0, 64.
uint32_t Pack(const Color& c, bool premultiplied, float alpha) {
    auto b = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    const float m = premultiplied ? alpha : c.a * alpha;
    return render::PackRgba(b(c.r * m), b(c.g * m), b(c.b * m), b(c.a * alpha));
}

// The draw's index list is always 0, 1, 2, ...: one list, grown as needed, serves every draw.
std::span<const uint32_t> Sequence(size_t count) {
    // Entry i holds i, so a prefix of the list serves a smaller draw. The span holds until a
    // larger request on this thread reallocates the list.
    thread_local std::vector<uint32_t> indices;
    while (indices.size() < count) indices.push_back(uint32_t(indices.size()));
    return {indices.data(), count};
}

}  // namespace

void UiPainter::Convert(const glm::dmat3& clip, std::span<const UiVertex> tris, bool premultiplied,
                        std::vector<render::TexVertex>& out) const {
    out.clear();
    out.reserve(tris.size());
    // Runs of one colour are common (a panel, a line of text): pack each colour once.
    Color last = tris.empty() ? Color{} : tris.front().color;
    uint32_t packed = tris.empty() ? 0 : Pack(last, premultiplied, alpha);
    for (const UiVertex& v : tris) {
        if (!(v.color == last)) {
            last = v.color;
            packed = Pack(last, premultiplied, alpha);
        }
        const glm::dvec3 c = clip * glm::dvec3(v.pos.x, v.pos.y, 1.0);
        out.push_back({float(c.x), float(c.y), v.uv.x, v.uv.y, packed});
    }
}

void UiPainter::Draw(render::TextureHandle texture, std::span<const render::TexVertex> vertices,
                     const render::Tint& tint) {
    if (!texture) texture = context_.WhiteTexture();
    context_.DrawTexturedClip(texture, vertices, Sequence(vertices.size()), tint);
}

void UiPainter::Triangles(const DMat4& world, std::span<const UiVertex> tris,
                          render::TextureHandle texture, bool premultiplied,
                          const render::Tint& tint) {
    if (tris.empty()) return;
    thread_local std::vector<render::TexVertex> vertices;
    Convert(context_.DClipMatrix(world), tris, premultiplied, vertices);
    Draw(texture, vertices, tint);
}

void UiPainter::Triangles(const DMat4& world, UiMesh& mesh, render::TextureHandle texture,
                          bool premultiplied, const render::Tint& tint) {
    if (mesh.triangles_.empty()) return;
    const glm::dmat3 clip = context_.DClipMatrix(world);
    // Everything baked into the screen vertices must match exactly. Texture and tint are handed
    // over at draw time, so changing them costs no conversion.
    if (!mesh.screenValid_ || mesh.clip_ != clip || mesh.alpha_ != alpha ||
        mesh.premultiplied_ != premultiplied) {
        Convert(clip, mesh.triangles_, premultiplied, mesh.screen_);
        mesh.clip_ = clip;
        mesh.alpha_ = alpha;
        mesh.premultiplied_ = premultiplied;
        mesh.screenValid_ = true;
    }
    Draw(texture, mesh.screen_, tint);
}

std::optional<Rect> UiPainter::ScreenRect(const DMat4& world, const Rect& r,
                                          bool requireAligned) const {
    const glm::dmat3 clip = context_.DClipMatrix(world);
    const double w = context_.width(), h = context_.height();
    if (requireAligned) {
        // The tolerance scales with the matrix. A quarter turn fails the test too, as its scale
        // sits in the off-diagonal terms.
        const double eps = 1e-9 * (std::fabs(clip[0][0]) + std::fabs(clip[1][1]) + 1e-30);
        if (std::fabs(clip[0][1]) > eps || std::fabs(clip[1][0]) > eps) return std::nullopt;
    }
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Vec2 p : {r.min(), Vec2(r.x + r.width, r.y), r.max(), Vec2(r.x, r.y + r.height)}) {
        const glm::dvec3 c = clip * glm::dvec3(p.x, p.y, 1.0);
        // Clip -1..1 becomes 0..w pixels: c.x = 0.5 on a width of 800 gives 600. Taking the
        // extremes of the four corners keeps the size positive for mirrored elements.
        const double px = (c.x + 1) / 2 * w, py = (c.y + 1) / 2 * h;
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
    return Rect{float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

RectTransform* Graphic::rectTransform() const {
    return sceneObject().GetComponent<RectTransform>();
}

bool Graphic::HitTestLocal(Vec2 local) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->rect().Contains(local);
}

}  // namespace hc::ui
