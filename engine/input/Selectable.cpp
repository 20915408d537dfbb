// Hit areas and selection state.
#include "engine/input/Selectable.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"

namespace hc::input {

// Builds hit areas in an object's local space, tests points against them, and keeps the selected
// flag with its change events. Contains and LocalBounds both branch on the kind the factory set,
// and for art both use the origin and scale stored by Art.
HitArea HitArea::Circle(Vec2 centre, float radius) {
    HitArea h;
    h.kind = Kind::Circle;
    h.centre = centre;
    h.radius = radius;
    return h;
}

HitArea HitArea::Box(Rect box) {
    HitArea h;
    h.kind = Kind::Box;
    h.box = box;
    return h;
}

HitArea HitArea::Art(std::shared_ptr<const vector::VectorArt> art, float unitsPerArtUnit) {
    HitArea h;
    h.kind = Kind::Art;
    // Bad art is only logged. The area keeps its Art kind, but Contains then answers false and
    // LocalBounds is empty.
    if (!art || !art->Ok()) {
        Log::Warning("Selectable hit area: the vector art is missing or failed to load" +
                     std::string(art ? " (" + art->Name() + ": " + art->Error() + ")" : ""));
    } else {
        // Art without a view box is centred on the bounds of its shapes instead.
        const vector::Rect vb = art->ViewBox().Empty() ? art->Bounds() : art->ViewBox();
        h.artOrigin = Vec2(float((vb.minX + vb.maxX) * 0.5), float((vb.minY + vb.maxY) * 0.5));
    }
    h.art = std::move(art);
    h.unitsPerArtUnit = unitsPerArtUnit;
    return h;
}

bool HitArea::Contains(Vec2 p) const {
    switch (kind) {
        case Kind::Circle:
            // A point exactly on the rim counts as inside.
            return glm::distance(p, centre) <= radius;
        case Kind::Box:
            return box.Contains(p);
        case Kind::Art: {
            if (!art || !art->Ok() || unitsPerArtUnit == 0) return false;
            // Undoes the art-to-local mapping, with y subtracted because art y runs down. With
            // origin (50, 25) and scale 0.01, local (0.1, 0.1) becomes art (60, 15).
            const vector::Point a{double(artOrigin.x) + double(p.x) / unitsPerArtUnit,
                                  double(artOrigin.y) - double(p.y) / unitsPerArtUnit};
            return art->HitTest(a);
        }
        case Kind::None:
            return false;
    }
    return false;
}

Rect HitArea::LocalBounds() const {
    switch (kind) {
        case Kind::Circle:
            return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
        case Kind::Box:
            return box;
        case Kind::Art: {
            if (!art || !art->Ok()) return {};
            const vector::Rect b = art->Bounds();
            if (b.Empty()) return {};
            const float x0 = float(b.minX - artOrigin.x) * unitsPerArtUnit;
            const float x1 = float(b.maxX - artOrigin.x) * unitsPerArtUnit;
            // The flip makes the art's largest y the local bottom edge. Bounds of 0 to 100 by 0 to
            // 50 around (50, 25) at 0.01 give a box at (-0.5, -0.25), 1 wide and 0.5 high. Min and
            // fabs keep it upright for a negative scale.
            const float y0 = float(artOrigin.y - b.maxY) * unitsPerArtUnit;
            const float y1 = float(artOrigin.y - b.minY) * unitsPerArtUnit;
            return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        }
        case Kind::None:
            return {};
    }
    return {};
}

void Selectable::Select() {
    if (selected_) return;
    // Set before raising, so listeners see the new state and a nested Select is silent.
    selected_ = true;
    onSelected.Raise(*this);
}

void Selectable::Deselect() {
    if (!selected_) return;
    selected_ = false;
    onDeselected.Raise(*this);
}

}  // namespace hc::input
