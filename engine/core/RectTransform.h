// RectTransform: the layout rectangle of an on-screen element. Its rectangle is placed inside the
// parent's rectangle by anchors (fractions of the parent's size), a pivot (fraction of its own
// size), an anchored position (pivot offset from the anchor reference point) and a size delta
// (size beyond the anchors' span). The object's local position is derived from these values, so
// it is always consistent with them. A rectangle with no RectTransform parent is laid out in its
// own size (sizeDelta), as a canvas root is.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hc {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: lower left corner
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec3 anchoredPosition3D{0.f};
    Vec2 sizeDelta{100.f, 100.f};

    Vec2 anchoredPosition() const { return Vec2(anchoredPosition3D); }
    void SetAnchoredPosition(Vec2 p) { anchoredPosition3D = Vec3(p, anchoredPosition3D.z); }

    // Edges relative to the anchors: offsetMin is the lower left corner's offset from the lower
    // left anchor, offsetMax the upper right corner's from the upper right anchor.
    Vec2 offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition() + sizeDelta * (Vec2(1.f) - pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretch to fill the parent exactly.
    void StretchToParent();

    // The rectangle in this object's local space (relative to its pivot).
    Rect rect() const;
    // Corners in world space: lower left, upper left, upper right, lower right.
    std::array<Vec3, 4> GetWorldCorners() const;
    void SetSizeWithCurrentAnchors(bool horizontal, float size);
    RectTransform* parentRect() const;

    // Used by Transform: the local position the layout gives, and the inverse.
    Vec3 LayoutLocalPosition() const;
    void SetLayoutLocalPosition(const Vec3& p);

private:
    friend class SceneObject;
    friend class Engine;
    void Bind(Transform& t);
    void Unbind();
    Vec2 AnchorReference() const;  // in the parent's local space
};

}  // namespace hc
