/*
 * Accumulates how long each cell of a square has been in view and rules lines over the cells that
 * have had enough. OnUpdate turns the main camera's view into a local box and passes it to Look,
 * which adds the frame's time to the cells and widens the box of searched ones. Draw works from
 * the same dwell times and box, so it visits only the part that is both searched and visible. Both
 * sides use one row-by-row cell layout, y * kCells + x.
 */
#include "game/level/SearchedTrail.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "game/services/ComfortManager.h"

namespace hc::game {

bool SearchedTrail::Shown() {
    return ComfortManager::SearchedHere();
}

// With size 1024 a cell is 8 units wide: local 0 falls in cell 64 and -512 in cell 0. The far
// edge, 512, gives 128, which is outside the grid, so callers must check or clamp the result.
// Rounding is downward because a plain cast would pull -513 into cell 0 instead of -1.
int SearchedTrail::CellOf(float local) const {
    return int(std::floor((local / size + 0.5f) * float(kCells)));
}

void SearchedTrail::Look(Vec2 lo, Vec2 hi, float zoomNow, float seconds) {
    // Written as negated comparisons so that a NaN is refused too.
    if (!(zoomNow >= kMinZoom) || !(seconds > 0) || !(size > 0)) return;
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) ||
        !std::isfinite(hi.y))
        return;
    // Cells whose centres lie in view.
    auto first = [&](float v) {
        // Cell i has its centre at i + 0.5 in cell units, hence the half taken off before rounding
        // up. For size 1024 and v = 0 this is 63.5, so the first cell is 64, centred at 4.
        return std::max(0, int(std::ceil((v / size + 0.5f) * kCells - 0.5f)));
    };
    auto last = [&](float v) {
        // Rounds down to the last centre at or before v. A view from 0 to 3 gives first 64 and
        // last 63, so the loops do not run.
        return std::min(kCells - 1, int(std::floor((v / size + 0.5f) * kCells - 0.5f)));
    };
    const int x0 = first(std::min(lo.x, hi.x)), x1 = last(std::max(lo.x, hi.x));
    const int y0 = first(std::min(lo.y, hi.y)), y1 = last(std::max(lo.y, hi.y));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const size_t i = size_t(y) * kCells + size_t(x);
            // A finished cell takes no more time, so it is counted once and its dwell never falls
            // back below the limit.
            if (dwell_[i] >= kDwellSeconds) continue;
            dwell_[i] += seconds;
            if (dwell_[i] < kDwellSeconds) continue;
            ++searchedCount_;
            // Runs only on the frame a cell crosses the limit. The box can only grow, as cells are
            // never cleared.
            minX_ = std::min(minX_, x);
            maxX_ = std::max(maxX_, x);
            minY_ = std::min(minY_, y);
            maxY_ = std::max(maxY_, y);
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
    // Starts inside out so that the first corner sets both ends.
    glm::dvec2 lo(1e300), hi(-1e300);
    for (double vx : {0.0, 1.0})
        for (double vy : {0.0, 1.0}) {
            const glm::dvec3 w = cam->ViewportToWorldPoint(glm::dvec3(vx, vy, 0));
            // All four corners are taken because the object may be rotated against the view; the
            // result is the upright local box around them. The point is placed on the world plane
            // z = 0 before the conversion.
            const glm::dvec4 l = toLocal * glm::dvec4(w.x, w.y, 0, 1);
            lo = glm::min(lo, glm::dvec2(l));
            hi = glm::max(hi, glm::dvec2(l));
        }
    Look(Vec2(lo), Vec2(hi), zoom(), Engine::Current().time().deltaTime);
}

// Covers the whole square and not just the searched part, so the bounds do not depend on the play
// so far.
std::optional<WorldBounds> SearchedTrail::worldBounds() const {
    const double h = size / 2.0;
    return WorldBounds::Around(transform().DWorldMatrix(), {-h, -h}, {h, h});
}

void SearchedTrail::Draw(DrawContext& context) {
    // With no searched cell the box still holds its starting values, 128 to -1, and must not be
    // used below.
    if (searchedCount_ == 0 || !Shown()) return;
    const render::TextureHandle texture = context.WhiteTexture();
    if (!texture) return;
    const DMat4 world = transform().DWorldMatrix();
    const double ppu = context.PixelsPerUnit(world);
    if (!(ppu > 0) || !std::isfinite(ppu)) return;
    // The searched cells' box, cut to the view.
    const double cell = double(size) / kCells, half = double(size) / 2;
    // The far side adds one because maxX_ and maxY_ are cell indices and the box must reach the
    // cell's outer edge: with size 1024, cells 64 to 65 span 0 to 16.
    glm::dvec2 lo(-half + minX_ * cell, -half + minY_ * cell),
        hi(-half + (maxX_ + 1) * cell, -half + (maxY_ + 1) * cell);
    if (const std::optional<WorldBounds> seen = context.VisibleBounds()) {
        const DMat4 toLocal = glm::inverse(world);
        glm::dvec2 vlo(1e300), vhi(-1e300);
        for (double wx : {seen->min.x, seen->max.x})
            for (double wy : {seen->min.y, seen->max.y}) {
                const glm::dvec4 l = toLocal * glm::dvec4(wx, wy, 0, 1);
                vlo = glm::min(vlo, glm::dvec2(l));
                vhi = glm::max(vhi, glm::dvec2(l));
            }
        lo = glm::max(lo, vlo);
        hi = glm::min(hi, vhi);
    }
    if (!(lo.x < hi.x && lo.y < hi.y)) return;
    // Lines on a grid of the painting's own units, a power of two apart, so they hold still while
    // the view pans and only halve or double their spacing as it zooms; each line is cut into the
    // runs of searched cells it crosses, one quad a run.
    const double spacing = std::exp2(std::ceil(std::log2(kLineSpacingPixels / ppu)));
    // Half the thickness in local units, since a quad extends this far to each side of its centre
    // line: at 2 pixels per unit it is 0.5.
    const double thick = kLinePixels / ppu / 2;
    // Lines are numbered from local zero and not from the view's edge. With a spacing of 32 and
    // lo.y at -100, the first is number -3, at -96.
    const auto y0 = (long long)std::ceil(lo.y / spacing),
               y1 = (long long)std::floor(hi.y / spacing);
    if (y1 - y0 > 4096) return;  // a view far larger than any screen
    const int cx0 = std::max(0, CellOf(float(lo.x))),
              cx1 = std::min(kCells - 1, CellOf(float(hi.x)));
    const glm::dmat3 c = context.DClipMatrix(world);
    const auto a = uint8_t(std::lround(kLineAlpha * 255));
    // The alpha, 153 of 255, goes into all four channels, which is white already multiplied by its
    // alpha.
    const uint32_t rgba = render::PackRgba(a, a, a, a);
    vertices_.clear();
    indices_.clear();
    auto quad = [&](double x0, double x1, double yc) {
        const auto base = uint32_t(vertices_.size());
        for (auto [x, y, u, v] : {std::tuple{x0, yc - thick, 0.f, 1.f},
                                  {x1, yc - thick, 1.f, 1.f},
                                  {x1, yc + thick, 1.f, 0.f},
                                  {x0, yc + thick, 0.f, 0.f}}) {
            // Corners are brought to clip space here, so the batch needs no further transform.
            const glm::dvec3 p = c * glm::dvec3(x, y, 1);
            vertices_.push_back({float(p.x), float(p.y), u, v, rgba});
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + k);
    };
    for (long long j = y0; j <= y1; ++j) {
        const double yc = double(j) * spacing;
        const int row = CellOf(float(yc));
        // A line lying exactly on the square's top edge gets row 128, which has no cells.
        if (row < 0 || row >= kCells) continue;
        const size_t at = size_t(row) * kCells;
        // The loop has no step of its own: either branch moves x forward, by one cell or past a
        // whole run.
        for (int x = cx0; x <= cx1;) {
            if (dwell_[at + size_t(x)] < kDwellSeconds) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= cx1 && dwell_[at + size_t(x)] >= kDwellSeconds) ++x;
            // Here x is one past the run, so its left edge is where the run ends. Both ends are
            // cut to the visible box.
            quad(std::max(lo.x, -half + start * cell), std::min(hi.x, -half + x * cell), yc);
        }
    }
    context.DrawTexturedClip(texture, vertices_, indices_);
}

}  // namespace hc::game
