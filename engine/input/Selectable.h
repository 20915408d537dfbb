// Selectable: something a finger selector can pick, with its hit area in its object's local
// space: a circle, a box, or the exact shapes of a piece of vector art.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Signal.h"
#include "engine/vector/VectorArt.h"

namespace hc::input {

struct HitArea {
    enum class Kind { None, Circle, Box, Art };
    Kind kind = Kind::None;
    Vec2 centre{0.f};  // circle
    float radius = 0;  // circle
    Rect box;          // box
    // Art: local = (art point − artOrigin) × unitsPerArtUnit, with y flipped (art y runs down).
    std::shared_ptr<const vector::VectorArt> art;
    Vec2 artOrigin{0.f};
    float unitsPerArtUnit = 1;

    static HitArea Circle(Vec2 centre, float radius);
    static HitArea Box(Rect box);
    // The art's view box is centred on the object's origin.
    static HitArea Art(std::shared_ptr<const vector::VectorArt> art, float unitsPerArtUnit = 1);

    bool Contains(Vec2 local) const;
    // A box around the area in local space; empty (width 0) for None or failed art.
    Rect LocalBounds() const;
};

class Selectable : public Component {
public:
    HitArea hitArea;
    // Higher is on top; among equals the one nearer the camera, then the later in scene order.
    int sortingOrder = 0;

    bool isSelected() const { return selected_; }
    // Raised on the change only: selecting a selected one, or deselecting one that is not, is
    // silent. Disabling a selectable keeps it selected (it can no longer be picked, though).
    Signal<Selectable&> onSelected;
    Signal<Selectable&> onDeselected;

    void Select();
    void Deselect();

private:
    bool selected_ = false;
};

}  // namespace hc::input
