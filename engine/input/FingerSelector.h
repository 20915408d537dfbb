// FingerSelector: picks the topmost Selectable under a finger and selects it. "Topmost": an
// exact hit on the item's hit area beats a hit that only lands inside the minimum hit box; then
// the highest sortingOrder; then the nearest to the camera; then the later in scene order (drawn
// on top). An item smaller on screen than minimumHitSize (normalised screen units, either way)
// is also hit anywhere inside a box of that size centred on it.
//
// The selector selects one item at a time (the previous one is deselected first) and keeps it
// selected until something deselects it: a tap on nothing leaves the selection as it was.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Finger.h"
#include "engine/input/GestureSettings.h"
#include "engine/input/Selectable.h"
#include "engine/input/TapDetector.h"
#include "engine/input/ViewCamera.h"

namespace hc::input {

class FingerSelector : public Component {
public:
    float minimumHitSize = gesture::kMinimumHitSize;
    std::shared_ptr<ViewCamera> camera;  // null: the input service's default camera

    // Selects on every tap of `detector`, as a listener added now (so ahead of later ones).
    void ListenTo(TapDetector& detector);

    // The topmost selectable under a screen point, or null.
    Selectable* FindAt(Vec2 screen) const;
    // Selects the topmost selectable under the finger; returns it (null when there is none).
    Selectable* SelectScreenPosition(const Finger& finger) {
        return SelectScreenPosition(finger.screenPosition);
    }
    Selectable* SelectScreenPosition(Vec2 screen);
    void Select(Selectable& s);
    void DeselectAll();

    bool AnySelected() const;
    std::vector<Selectable*> selected() const;

    Signal<Selectable&> onSelected;
    Signal<Vec2> onNothingSelected;

protected:
    void OnDestroy() override { connections_.clear(); }

private:
    std::vector<Ref<Selectable>> selected_;
    std::vector<Connection> connections_;
};

}  // namespace hc::input
