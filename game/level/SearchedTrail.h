// Where the player has looked closely during this play of a level: the painting's square as a grid
// of cells, each counted as searched once it has been in view at a zoom of kMinZoom or more for
// kDwellSeconds in all. With the comfort switch on, the searched cells are drawn as one light wash
// over the painting (a small texture stretched over the square, soft at its edges), so at deep
// zoom the player sees what is still unsearched. The texture changes only when a cell becomes
// searched; with nothing searched, or the switch off, nothing is drawn. The renderer has no cache
// key, so the painting's tiles never hold it, and it sorts above every painting layer.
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
    // The wash: light enough that items under it read as before.
    static constexpr float kWashAlpha = 0.3f;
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
    std::vector<uint8_t> rgba_ = std::vector<uint8_t>(size_t(kCells) * kCells * 4, 0);
    int searchedCount_ = 0;
    bool dirty_ = false;
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace hc::game
