/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a local position.
 * Sizes are resolved recursively up the chain of parent rectangles on each call, with nothing
 * cached, so a change in a parent shows at the next read. The setters work backwards, from a
 * wanted edge, size or position to the stored values.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/SceneObject.h"

namespace hc {

void RectTransform::Bind(Transform& t) {
    t.rect_ = this;
}

void RectTransform::Unbind() {
    if (transform().rect_ == this) {
        // Stores the layout's last position in the transform, so the object stays where it was
        // once the rectangle no longer drives it.
        const Vec3 p = LayoutLocalPosition();
        transform().rect_ = nullptr;
        transform().localPosition_ = p;
    }
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* p = sceneObject().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    Vec2 size = sizeDelta;
    if (const RectTransform* parent = parentRect()) {
        const Rect pr = parent->rect();
        // With a parent 200 wide, anchors at 0.25 and 0.75 and a size delta of 10, the width is
        // 100 + 10 = 110.
        size += pr.size() * (anchorMax - anchorMin);
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return Vec2(0.f);
    const Rect pr = parent->rect();
    // The pivot picks the point between the two anchors; when they coincide, it has no effect.
    const Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return pr.min() + pr.size() * anchor;
}

Vec3 RectTransform::LayoutLocalPosition() const {
    const Vec2 ref = AnchorReference();
    return {ref.x + anchoredPosition3D.x, ref.y + anchoredPosition3D.y, anchoredPosition3D.z};
}

void RectTransform::SetLayoutLocalPosition(const Vec3& p) {
    const Vec2 ref = AnchorReference();
    anchoredPosition3D = {p.x - ref.x, p.y - ref.y, p.z};
}

// Moves the lower left corner and leaves offsetMax unchanged. With pivot 0.5, size 100 and
// position 0, setting -30 gives delta 20, size 80 and position 10, so the upper edge stays at 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 delta = v - offsetMin();
    sizeDelta -= delta;
    SetAnchoredPosition(anchoredPosition() + delta * (Vec2(1.f) - pivot));
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 delta = v - offsetMax();
    sizeDelta += delta;
    SetAnchoredPosition(anchoredPosition() + delta * pivot);
}

void RectTransform::StretchToParent() {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    sizeDelta = Vec2(0.f);
    anchoredPosition3D = Vec3(0.f);
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    const int axis = horizontal ? 0 : 1;
    float parentSize = 0;
    if (const RectTransform* parent = parentRect()) parentSize = parent->rect().size()[axis];
    // Inverse of the sum in rect(): for size 150 in a parent of 200 with anchors 0 and 1, the
    // delta is -50.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y, 0})};
}

}  // namespace hc
