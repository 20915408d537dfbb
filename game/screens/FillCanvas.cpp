/*
 * Takes two opposite world corners of the canvas into the parent's local space and sets the
 * element's size and centre from them, on enabling and again in each late update, so a moved
 * parent or resized canvas is followed.
 */
#include "game/screens/FillCanvas.h"

#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace hc::game {

void FillCanvas::Fit() {
    auto* rt = sceneObject().GetComponent<RectTransform>();
    SceneObject* parent = sceneObject().parent();
    ui::Canvas* canvas = parent ? parent->GetComponentInParent<ui::Canvas>() : nullptr;
    if (!rt || !canvas) return;
    canvas->UpdateLayout();
    const auto corners = canvas->rectTransform().GetWorldCorners();
    const Transform& pt = parent->transform();
    const Vec3 a = pt.InverseTransformPoint(corners[0]);
    const Vec3 b = pt.InverseTransformPoint(corners[2]);
    rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.5f);
    // A parent turned or mirrored can swap the corners' order, hence the absolute values.
    rt->sizeDelta = {std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    rt->SetLayoutLocalPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0});
}

}  // namespace hc::game
