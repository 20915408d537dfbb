#include "game/level/SearchedTrail.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "game/services/ComfortManager.h"

namespace hc::game {

namespace {
// The wash's colour: a pale cream that lifts the painting a little without hiding it.
constexpr uint8_t kWashRgb[3] = {255, 250, 238};
}  // namespace

bool SearchedTrail::Shown() {
    return ComfortManager::SearchedHere();
}

int SearchedTrail::CellOf(float local) const {
    return int(std::floor((local / size + 0.5f) * float(kCells)));
}

void SearchedTrail::Look(Vec2 lo, Vec2 hi, float zoomNow, float seconds) {
    if (!(zoomNow >= kMinZoom) || !(seconds > 0) || !(size > 0)) return;
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) ||
        !std::isfinite(hi.y))
        return;
    // Cells whose centres lie in view.
    auto first = [&](float v) { return std::max(0, int(std::ceil((v / size + 0.5f) * kCells - 0.5f))); };
    auto last = [&](float v) {
        return std::min(kCells - 1, int(std::floor((v / size + 0.5f) * kCells - 0.5f)));
    };
    const int x0 = first(std::min(lo.x, hi.x)), x1 = last(std::max(lo.x, hi.x));
    const int y0 = first(std::min(lo.y, hi.y)), y1 = last(std::max(lo.y, hi.y));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const size_t i = size_t(y) * kCells + size_t(x);
            if (dwell_[i] >= kDwellSeconds) continue;
            dwell_[i] += seconds;
            if (dwell_[i] < kDwellSeconds) continue;
            // Texture rows run top-down; cell rows bottom-up.
            uint8_t* p = &rgba_[(size_t(kCells - 1 - y) * kCells + size_t(x)) * 4];
            p[0] = kWashRgb[0];
            p[1] = kWashRgb[1];
            p[2] = kWashRgb[2];
            p[3] = 255;
            ++searchedCount_;
            dirty_ = true;
        }
}

bool SearchedTrail::Searched(Vec2 local) const {
    const int x = CellOf(local.x), y = CellOf(local.y);
    if (x < 0 || y < 0 || x >= kCells || y >= kCells) return false;
    return dwell_[size_t(y) * kCells + size_t(x)] >= kDwellSeconds;
}

void SearchedTrail::OnUpdate() {
    if (!zoom) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const DMat4 toLocal = glm::inverse(transform().DWorldMatrix());
    glm::dvec2 lo(1e300), hi(-1e300);
    for (double vx : {0.0, 1.0})
        for (double vy : {0.0, 1.0}) {
            const glm::dvec3 w = cam->ViewportToWorldPoint(glm::dvec3(vx, vy, 0));
            const glm::dvec4 l = toLocal * glm::dvec4(w.x, w.y, 0, 1);
            lo = glm::min(lo, glm::dvec2(l));
            hi = glm::max(hi, glm::dvec2(l));
        }
    Look(Vec2(lo), Vec2(hi), zoom(), Engine::Current().time().deltaTime);
}

std::optional<WorldBounds> SearchedTrail::worldBounds() const {
    const double h = size / 2.0;
    return WorldBounds::Around(transform().DWorldMatrix(), {-h, -h}, {h, h});
}

void SearchedTrail::Draw(DrawContext& context) {
    if (searchedCount_ == 0 || !Shown()) return;
    if (dirty_ || !sprite_) {
        sprite_ = Sprite::FromPixels("searched here", kCells, kCells, rgba_, 1);
        dirty_ = false;
    }
    if (!sprite_) return;
    const float h = size / 2;
    context.DrawSprite(*sprite_, transform().DWorldMatrix(), {-h, -h}, {h, h},
                       Color(1, 1, 1, kWashAlpha));
}

}  // namespace hc::game
