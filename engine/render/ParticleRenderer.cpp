// Particles as one batch of quads: corners worked out in double relative to the camera, so a
// burst far out in a deeply zoomed painting stays in place. Vector sprites draw one mesh each.
#include "engine/render/ParticleRenderer.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/DrawContext.h"

namespace hc {

std::optional<WorldBounds> ParticleRenderer::worldBounds() const {
    // An inverted box leaves any other box unchanged when the two are joined by min and max.
    if (particles.empty()) return WorldBounds{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    const DMat4 world = worldSpace ? DMat4(1.0) : transform().DWorldMatrix();
    WorldBounds b{glm::dvec2(INFINITY), glm::dvec2(-INFINITY)};
    for (const Particle& p : particles) {
        // Half the diagonal of a unit square is about 0.70711, rounded up here so that the box
        // never falls short. A size of 2 gives 1.4144, and abs keeps a negative size from
        // inverting the box.
        const double r = std::abs(double(p.size)) * 0.7072;  // half diagonal: any rotation
        const WorldBounds pb =
            WorldBounds::Around(world, glm::dvec2(p.position) - r, glm::dvec2(p.position) + r);
        b.min = glm::min(b.min, pb.min);
        b.max = glm::max(b.max, pb.max);
    }
    return b;
}

void ParticleRenderer::Draw(DrawContext& context) {
    if (particles.empty()) return;
    const DMat4 world = worldSpace ? DMat4(1.0) : transform().DWorldMatrix();
    if (sprite && sprite->isVector()) {
        const Rect local = sprite->bounds();
        const Vec2 native = sprite->nativeSize();
        // The longer side is scaled to the particle's size: a 200 by 100 sprite at size 50 gets
        // the scale 0.25 and keeps its proportions.
        const float unit = std::max(native.x, native.y);
        if (unit <= 0) return;
        for (const Particle& p : particles) {
            // The matrices apply in reverse: scale, then rotation, then translation, so a particle
            // turns about its own position.
            DMat4 m = glm::translate(world, glm::dvec3(p.position));
            m = glm::rotate(m, glm::radians(double(p.rotation)), glm::dvec3(0, 0, 1));
            m = glm::scale(m, glm::dvec3(double(p.size) / unit));
            context.DrawSprite(*sprite, m, local.min(), local.max(), p.color);
        }
        return;
    }

    const render::TextureHandle tex = sprite ? context.TextureFor(*sprite) : context.WhiteTexture();
    if (!tex) return;
    Vec2 uvLo{0, 0}, uvHi{1, 1};
    if (sprite && sprite->pixels()) {
        const float pw = float(sprite->pixels()->width), ph = float(sprite->pixels()->height);
        const Rect& r = sprite->rect();
        // Rect y counts from the bottom, v from the top. In an image 64 high, a rect at y 0 with
        // height 16 gets v from 0.75 to 1.
        uvLo = {r.x / pw, (ph - (r.y + r.height)) / ph};
        uvHi = {(r.x + r.width) / pw, (ph - r.y) / ph};
    }
    const glm::dmat3 clip = context.DClipMatrix(world);
    std::vector<render::TexVertex> v;
    std::vector<uint32_t> idx;
    v.reserve(particles.size() * 4);
    idx.reserve(particles.size() * 6);
    for (const Particle& p : particles) {
        const double a = glm::radians(double(p.rotation)), h = double(p.size) / 2;
        // ey is ex turned by 90 degrees, both half an edge long, so the corners need no further
        // trigonometry.
        const glm::dvec2 ex = glm::dvec2(std::cos(a), std::sin(a)) * h, ey(-ex.y, ex.x);
        const glm::dvec2 c(p.position);
        // Colours are premultiplied: red 1 at alpha 0.5 is stored as 128, as is the alpha.
        // Clamping first keeps the values within a byte.
        const float al = std::clamp(p.color.a, 0.f, 1.f);
        auto ch = [al](float x) {
            return uint8_t(std::lround(std::clamp(x, 0.f, 1.f) * al * 255));
        };
        const uint32_t rgba = render::PackRgba(ch(p.color.r), ch(p.color.g), ch(p.color.b),
                                               uint8_t(std::lround(al * 255)));
        // Each quad has four vertices of its own, so the second particle starts at 4 and adds 4,
        // 5, 6 and 4, 6, 7.
        const uint32_t base = uint32_t(v.size());
        const glm::dvec2 corners[4] = {c - ex - ey, c + ex - ey, c + ex + ey, c - ex + ey};
        const Vec2 uvs[4] = {
            {uvLo.x, uvHi.y}, {uvHi.x, uvHi.y}, {uvHi.x, uvLo.y}, {uvLo.x, uvLo.y}};
        for (int k = 0; k < 4; ++k) {
            // Narrowed to float only after the transform: near 1e9 neighbouring floats are 64
            // apart, which would tear a small quad's corners out of place.
            const glm::dvec3 q = clip * glm::dvec3(corners[k], 1);
            v.push_back({float(q.x), float(q.y), uvs[k].x, uvs[k].y, rgba});
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    context.DrawTexturedClip(tex, v, idx);
}

}  // namespace hc
