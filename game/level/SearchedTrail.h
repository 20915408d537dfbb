// Where the player has looked closely during this play of a level: the painting's square as a grid
// of cells, each counted as searched once it has been in view at a zoom of kMinZoom or more for
// kDwellSeconds in all. With the comfort switch on, the searched part is drawn as light ruling over
// the painting: thin white lines on a grid of the painting's units, so at deep zoom the player
// sees what is still unsearched. It reads by pattern as well as by lightness, and the lines cover
// a small share of the pixels, so items under them read as before and the layer costs little
// fill. Each line is one quad per run of searched cells inside the view, all in one batched draw;
// with nothing searched, or the switch off, nothing is drawn. The renderer has no
// cache key, so the painting's tiles never hold it, and it sorts above every painting layer.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace hc::game {

class SearchedTrail : public Renderer {
public:
    static constexpr int kCells = 128;  // across and up the painting's square
    static constexpr float kMinZoom = 3;
    static constexpr float kDwellSeconds = 1;
    // The lines: kLineSpacingPixels to twice that apart on screen, kLinePixels thick.
    static constexpr double kLineSpacingPixels = 24;
    static constexpr double kLinePixels = 2;
    static constexpr float kLineAlpha = 0.6f;
    // Above the painting layers' sorting orders, below the guide's and the hint's hands.
    static constexpr int kSortingOrder = 800000;

    // The square's side in the object's local units, centred on its origin.
    float size = 1024;
    // How far the painting is zoomed in from its fitted size; unset: nothing is tracked.
    std::function<float()> zoom;

    // One frame's look: the part of the square in view (local units) at `zoomNow`, for `seconds`.
    void Look(Vec2 lo, Vec2 hi, float zoomNow, float seconds);
    // The cell under a local point is searched (false outside the square).
    bool Searched(Vec2 local) const;
    int searchedCells() const { return searchedCount_; }
    // Drawn: the comfort switch is on (read every frame, so a change shows at once).
    static bool Shown();

    std::optional<WorldBounds> worldBounds() const override;
    void Draw(DrawContext& context) override;

protected:
    void OnUpdate() override;

private:
    int CellOf(float local) const;
    std::vector<float> dwell_ = std::vector<float>(size_t(kCells) * kCells, 0.f);
    int searchedCount_ = 0;
    int minX_ = kCells, minY_ = kCells, maxX_ = -1, maxY_ = -1;  // the searched cells' box
    std::vector<render::TexVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace hc::game
