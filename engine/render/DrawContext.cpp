// The draw context's maths. Two ways to put a mesh on screen: the usual one hands the GPU one
// float matrix for a mesh stored around its own centre; when a mesh is so large on screen that
// float vertices times a float matrix would lose whole pixels (deep zoom into a big picture),
// its triangles are transformed on the CPU in double, the ones off screen dropped and the huge
// ones clipped to a guard band, and the result is drawn as it is.
#include "engine/render/DrawContext.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/RenderService.h"
#include "engine/render/Sprite.h"

namespace hc {
namespace {

// Beyond this many pixels across, a float mesh under a float matrix is no longer exact enough.
constexpr double kGpuSafePixels = 32768;
// The precise path clips to this many half-screens around the centre (clip space units).
constexpr double kGuardBand = 2;

struct ClipVertex {
    glm::dvec2 p;
    glm::dvec4 color;  // premultiplied, 0..255
    glm::dvec2 g{0};   // painted meshes: the point in gradient space
};

glm::dvec4 Unpack(uint32_t c) {
    return {double(c & 0xff), double((c >> 8) & 0xff), double((c >> 16) & 0xff), double(c >> 24)};
}
uint32_t Pack(const glm::dvec4& c) {
    auto b = [](double v) { return uint32_t(std::clamp(std::lround(v), 0l, 255l)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Sutherland-Hodgman against one axis-aligned edge: keeps sign * p[axis] <= limit.
void ClipEdge(std::vector<ClipVertex>& in, std::vector<ClipVertex>& out, int axis, double sign) {
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % n];
        const double da = sign * a.p[axis] - kGuardBand, db = sign * b.p[axis] - kGuardBand;
        if (da <= 0) out.push_back(a);
        if ((da <= 0) != (db <= 0)) {
            const double t = da / (da - db);
            out.push_back(
                {a.p + (b.p - a.p) * t, a.color + (b.color - a.color) * t, a.g + (b.g - a.g) * t});
        }
    }
    in.swap(out);
}

}  // namespace

DrawContext::DrawContext(RenderService& service, render::RenderDevice& device, const Camera* camera)
    : service_(service),
      device_(device),
      camera_(camera),
      width_(std::max(1, device.Width())),
      height_(std::max(1, device.Height())) {
    if (camera) {
        origin_ = camera->worldPosition();
        viewProjection_ = camera->RelativeViewProjection();
        if (camera->orthographic) {
            WorldBounds b{glm::dvec2(INFINITY), glm::dvec2(-INFINITY)};
            for (glm::dvec2 corner :
                 {glm::dvec2(0, 0), glm::dvec2(1, 0), glm::dvec2(0, 1), glm::dvec2(1, 1)}) {
                const glm::dvec2 w(camera->ViewportToWorldPoint(glm::dvec3(corner, 0.0)));
                b.min = glm::min(b.min, w);
                b.max = glm::max(b.max, w);
            }
            visible_ = b;
        }
    } else {
        DMat4 m(1.0);
        m[0][0] = 2.0 / width_;
        m[1][1] = 2.0 / height_;
        m[3][0] = -1;
        m[3][1] = -1;
        viewProjection_ = m;
        visible_ = WorldBounds{{0, 0}, {double(width_), double(height_)}};
    }
}

DrawContext::DrawContext(RenderService& service, render::RenderDevice& device, const DrawView& view)
    : service_(service),
      device_(device),
      camera_(nullptr),
      width_(std::max(1, view.width)),
      height_(std::max(1, view.height)),
      origin_(view.origin),
      viewProjection_(view.viewProjection),
      visible_(view.visible) {}

glm::dmat3 DrawContext::DClipMatrix(const DMat4& world) const {
    DMat4 rel = world;
    rel[3] -= glm::dvec4(origin_, 0.0);
    const DMat4 full = viewProjection_ * rel;
    if (!camera_ || camera_->orthographic)
        return glm::dmat3(glm::dvec3(full[0].x, full[0].y, 0), glm::dvec3(full[1].x, full[1].y, 0),
                          glm::dvec3(full[3].x, full[3].y, 1));
    // Perspective: the affine map through the projected origin and unit axes, exact for
    // pictures facing the camera. Behind the camera everything collapses to nothing.
    auto project = [&](glm::dvec4 p) {
        const glm::dvec4 c = full * p;
        return c.w > 1e-12 ? glm::dvec2(c) / c.w : glm::dvec2(NAN);
    };
    const glm::dvec2 o = project({0, 0, 0, 1}), x = project({1, 0, 0, 1}),
                     y = project({0, 1, 0, 1});
    if (std::isnan(o.x) || std::isnan(x.x) || std::isnan(y.x)) return glm::dmat3(0.0);
    return glm::dmat3(glm::dvec3(x - o, 0), glm::dvec3(y - o, 0), glm::dvec3(o, 1));
}

double DrawContext::PixelsPerUnit(const DMat4& world) const {
    return PixelsPerUnit(DClipMatrix(world));
}

double DrawContext::PixelsPerUnit(const glm::dmat3& c) const {
    const double sx = width_ / 2.0, sy = height_ / 2.0;
    const double det = (c[0].x * sx) * (c[1].y * sy) - (c[1].x * sx) * (c[0].y * sy);
    return std::sqrt(std::abs(det));
}

bool DrawContext::IsVisible(const WorldBounds& bounds) const {
    return !visible_ || visible_->Intersects(bounds);
}

void DrawContext::PushScissor(const Rect& r) {
    render::PixelRect p;
    p.x = int(std::floor(r.x));
    p.width = int(std::ceil(r.x + r.width)) - p.x;
    const int top = int(std::ceil(r.y + r.height));
    p.y = height_ - top;
    p.height = top - int(std::floor(r.y));
    PushScissor(p);
}

void DrawContext::PushScissor(const render::PixelRect& rect) {
    render::PixelRect p = rect;
    if (!scissors_.empty()) {
        const render::PixelRect& o = scissors_.back();
        const int x0 = std::max(p.x, o.x), y0 = std::max(p.y, o.y);
        const int x1 = std::min(p.x + p.width, o.x + o.width),
                  y1 = std::min(p.y + p.height, o.y + o.height);
        p = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    p.width = std::max(0, p.width);
    p.height = std::max(0, p.height);
    scissors_.push_back(p);
    ApplyScissor();
}

std::optional<render::PixelRect> DrawContext::ScreenRectOf(const WorldBounds& box, double z) const {
    if (box.Empty()) return render::PixelRect{};
    // Relative to the camera first, as the renderers' matrices are, so deep zoom stays exact.
    glm::dvec2 lo(INFINITY), hi(-INFINITY);
    for (glm::dvec2 c :
         {box.min, glm::dvec2(box.max.x, box.min.y), box.max, glm::dvec2(box.min.x, box.max.y)}) {
        const glm::dvec4 clip = viewProjection_ * (glm::dvec4(c, z, 1) - glm::dvec4(origin_, 0));
        if (!(clip.w > 1e-12)) return std::nullopt;
        const glm::dvec2 ndc = glm::dvec2(clip) / clip.w;
        const glm::dvec2 px((ndc.x + 1) * 0.5 * width_, (1 - ndc.y) * 0.5 * height_);
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
    }
    // A pixel is inside when its centre is, as the rasteriser decides for the art's own edges.
    // Clamped first: a box zoomed far past the screen would overflow an int.
    auto edge = [](double v, int limit) {
        return int(std::lround(std::clamp(v, -1.0, double(limit) + 1)));
    };
    const int x0 = edge(lo.x, width_), x1 = edge(hi.x, width_);
    const int y0 = edge(lo.y, height_), y1 = edge(hi.y, height_);
    return render::PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void DrawContext::PopScissor() {
    if (!scissors_.empty()) scissors_.pop_back();
    ApplyScissor();
}

void DrawContext::ApplyScissor() {
    device_.SetScissor(scissors_.empty() ? std::nullopt : std::optional(scissors_.back()));
}

DMat4 DrawContext::ArtToLocal(const vector::VectorArt& art, Vec2 pivot) {
    const vector::Rect& vb = art.ViewBox();
    const double w = vb.Width(), h = vb.Height();
    DMat4 m(1.0);
    m[1][1] = -1;
    m[3][0] = -(vb.minX + pivot.x * w);
    m[3][1] = vb.maxY - pivot.y * h;  // art y = maxY lands on local y = -pivot.y * h
    return m;
}

bool DrawContext::DrawVector(const vector::VectorArt& art, const DMat4& world,
                             const render::Tint& tint, bool silhouette) {
    const glm::dmat3 clip = DClipMatrix(world);
    const double ppu = PixelsPerUnit(clip);
    if (!(ppu > 0) || !std::isfinite(ppu)) return false;
    const int lod = vector::LodForScale(ppu);
    std::shared_ptr<const vector::Mesh> mesh =
        silhouette ? art.SilhouetteForLod(lod) : art.MeshForLod(lod);
    if (!mesh || mesh->Empty()) return false;
    const double extent = ppu * std::max(mesh->bounds.Width(), mesh->bounds.Height());
    if (extent <= kGpuSafePixels) {
        const GpuMeshCache::Entry& e = meshes().Get(mesh, &art);
        if (!e.handle) return false;
        glm::dmat3 toOrigin(1.0);
        toOrigin[2] = glm::dvec3(e.origin, 1);
        device_.DrawMesh(e.handle, glm::mat3(clip * toOrigin), tint);
        return true;
    }

    // The precise path.
    ++stats_.precise;
    const auto& verts = mesh->vertices;
    const bool painted = mesh->Painted() && mesh->paint.size() == verts.size();
    std::vector<glm::dvec2> p(verts.size());
    for (size_t i = 0; i < verts.size(); ++i)
        p[i] = glm::dvec2(clip * glm::dvec3(double(verts[i].x), double(verts[i].y), 1));
    std::vector<render::PaintVertex> outV;
    std::vector<uint32_t> outI;
    std::vector<ClipVertex> poly, scratch;
    const auto& idx = mesh->indices;
    auto vertex = [&](uint32_t i, glm::dvec2 at) {
        render::PaintVertex v = painted ? mesh->paint[i] : render::PaintVertex{0, 0, verts[i].rgba};
        v.x = float(at.x);
        v.y = float(at.y);
        return v;
    };
    // Triangles [first, first + count) of the mesh, clipped; returns how many indices they became.
    auto clipRange = [&](size_t first, size_t count) {
        const size_t before = outI.size();
        for (size_t t = first; t + 2 < first + count && t + 2 < idx.size(); t += 3) {
            const uint32_t i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
            if (i0 >= p.size() || i1 >= p.size() || i2 >= p.size()) continue;
            const glm::dvec2 a = p[i0], b = p[i1], c = p[i2];
            const glm::dvec2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
            if (hi.x < -1 || hi.y < -1 || lo.x > 1 || lo.y > 1) continue;  // off screen
            const bool inside = lo.x >= -kGuardBand && lo.y >= -kGuardBand && hi.x <= kGuardBand &&
                                hi.y <= kGuardBand;
            if (inside) {
                const uint32_t base = uint32_t(outV.size());
                for (uint32_t i : {i0, i1, i2}) outV.push_back(vertex(i, p[i]));
                outI.insert(outI.end(), {base, base + 1, base + 2});
                continue;
            }
            auto g = [&](uint32_t i) {
                return painted ? glm::dvec2(mesh->paint[i].gx, mesh->paint[i].gy) : glm::dvec2(0);
            };
            poly = {{a, Unpack(verts[i0].rgba), g(i0)},
                    {b, Unpack(verts[i1].rgba), g(i1)},
                    {c, Unpack(verts[i2].rgba), g(i2)}};
            for (int axis = 0; axis < 2 && poly.size() >= 3; ++axis)
                for (double sign : {1.0, -1.0})
                    if (poly.size() >= 3) ClipEdge(poly, scratch, axis, sign);
            if (poly.size() < 3) continue;
            const uint32_t base = uint32_t(outV.size());
            for (const ClipVertex& cv : poly) {
                // A shape's vertices share their paint; only position, colour and the gradient
                // point vary across the triangle.
                render::PaintVertex v = vertex(i0, cv.p);
                v.rgba = painted ? v.rgba : Pack(cv.color);
                v.gx = float(cv.g.x);
                v.gy = float(cv.g.y);
                outV.push_back(v);
            }
            for (uint32_t k = 1; k + 1 < poly.size(); ++k)
                outI.insert(outI.end(), {base, base + k, base + k + 1});
        }
        return outI.size() - before;
    };
    std::vector<render::LayerStep> steps;
    if (painted && !mesh->steps.empty()) {
        for (render::LayerStep s : mesh->steps) {
            if (s.kind == render::LayerStep::Kind::Draw) {
                const size_t at = outI.size();
                s.count = uint32_t(clipRange(s.first, s.count));
                s.first = uint32_t(at);
                if (s.count == 0) continue;
            }
            steps.push_back(s);
        }
    } else {
        clipRange(0, idx.size());
    }
    if (outI.empty()) return false;
    render::MeshHandle h;
    if (painted) {
        h = device_.CreatePaintMesh({outV, outI, mesh->ramps, steps});
    } else {
        std::vector<render::ColorVertex> flat(outV.size());
        for (size_t i = 0; i < outV.size(); ++i) flat[i] = {outV[i].x, outV[i].y, outV[i].rgba};
        h = device_.CreateMesh(flat, outI);
    }
    if (!h) return false;
    device_.DrawMesh(h, glm::mat3(1.0f), tint);
    service_.ReleaseAfterFrame(h);
    return true;
}

void DrawContext::DrawTexturedQuad(render::TextureHandle texture, const DMat4& world, Vec2 lo,
                                   Vec2 hi, Vec2 uvLo, Vec2 uvHi, uint32_t rgba,
                                   const render::Tint& tint) {
    if (!texture) return;
    // Corners in double clip space, so a quad far from the origin at deep zoom stays put.
    const glm::dmat3 c = DClipMatrix(world);
    auto at = [&](double x, double y) { return glm::dvec2(c * glm::dvec3(x, y, 1)); };
    const glm::dvec2 p0 = at(lo.x, lo.y), p1 = at(hi.x, lo.y), p2 = at(hi.x, hi.y),
                     p3 = at(lo.x, hi.y);
    // uv: v runs down the texture; local lo.y is the bottom edge.
    const render::TexVertex v[4] = {
        {float(p0.x), float(p0.y), uvLo.x, uvHi.y, rgba},
        {float(p1.x), float(p1.y), uvHi.x, uvHi.y, rgba},
        {float(p2.x), float(p2.y), uvHi.x, uvLo.y, rgba},
        {float(p3.x), float(p3.y), uvLo.x, uvLo.y, rgba},
    };
    static constexpr uint32_t kIdx[6] = {0, 1, 2, 0, 2, 3};
    device_.DrawTextured(texture, v, kIdx, glm::mat3(1.0f), tint);
}

void DrawContext::DrawTexturedClip(render::TextureHandle texture,
                                   std::span<const render::TexVertex> vertices,
                                   std::span<const uint32_t> indices, const render::Tint& tint) {
    if (!texture || indices.empty()) return;
    device_.DrawTextured(texture, vertices, indices, glm::mat3(1.0f), tint);
}

void DrawContext::DrawSprite(const Sprite& sprite, const DMat4& world, Vec2 lo, Vec2 hi,
                             const Color& color) {
    if (sprite.isVector()) {
        const vector::VectorArt& art = *sprite.art();
        const vector::Rect& vb = art.ViewBox();
        if (vb.Width() <= 0 || vb.Height() <= 0) return;
        // View box onto [lo, hi], art y down onto local y up.
        const double sx = (double(hi.x) - lo.x) / vb.Width(),
                     sy = -(double(hi.y) - lo.y) / vb.Height();
        DMat4 m(1.0);
        m[0][0] = sx;
        m[1][1] = sy;
        m[3][0] = lo.x - vb.minX * sx;
        m[3][1] = hi.y - vb.minY * sy;
        DrawVector(art, world * m, render::Tint{glm::vec4(color.r, color.g, color.b, color.a), 1});
        return;
    }
    const render::TextureHandle tex = TextureFor(sprite);
    if (!tex || !sprite.pixels()) return;
    const float pw = float(sprite.pixels()->width), ph = float(sprite.pixels()->height);
    const Rect& r = sprite.rect();
    const Vec2 uvLo{r.x / pw, (ph - (r.y + r.height)) / ph},
        uvHi{(r.x + r.width) / pw, (ph - r.y) / ph};
    const float a = std::clamp(color.a, 0.f, 1.f);
    auto ch = [a](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * a * 255)); };
    DrawTexturedQuad(tex, world, lo, hi, uvLo, uvHi,
                     render::PackRgba(ch(color.r), ch(color.g), ch(color.b), ch(1)));
}

render::TextureHandle DrawContext::TextureFor(const Sprite& sprite) {
    return sprite.isVector() ? render::TextureHandle{} : service_.TextureFor(sprite.pixels());
}
render::TextureHandle DrawContext::WhiteTexture() {
    return service_.WhiteTexture();
}
GpuMeshCache& DrawContext::meshes() {
    return service_.meshes();
}

}  // namespace hc
