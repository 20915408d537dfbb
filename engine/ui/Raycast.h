// Pointer raycasts over every canvas, for the pointer event system: the raycast-target graphics
// under a screen pixel, topmost first. Screen-overlay canvases come first (they draw after the
// cameras), higher sorting order first; then world-space canvases by sorting layer and order.
// Within a canvas, later in hierarchy order is on top. Groups that do not block raycasts hide
// their subtree; masks hide what lies outside them.
#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace hc::ui {

class Canvas;
class Graphic;

// The engine's enabled canvases, in the order they were enabled.
class UiService : public EngineService {
public:
    explicit UiService(Engine&) {}
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);

private:
    std::vector<Canvas*> canvases_;
};

std::vector<Graphic*> RaycastAll(Vec2 screenPixel);
std::vector<Graphic*> RaycastAll(Engine& engine, Vec2 screenPixel);

}  // namespace hc::ui
