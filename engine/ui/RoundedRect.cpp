/*
 * Draws a rounded rectangle with an optional soft shadow and partial fill, and hit-tests against
 * the rounded shape. Triangles are kept between draws and rebuilt only when an input that shapes
 * or colours them changes. The world matrix is not among those inputs, so moving the element
 * reuses them.
 */
#include "engine/ui/RoundedRect.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace hc::ui {

bool RoundedRect::HitTestLocal(Vec2 local) const {
    const RectTransform* rt = rectTransform();
    return rt && RoundedRectContains(rt->rect(), cornerRadius, local);
}

void RoundedRect::DrawGraphic(UiPainter& painter) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    // A new property that affects the triangles must be added here, or changing it leaves the old
    // shape on screen.
    const Made now{
        r,          color,        shadowColor, cornerRadius, edgeSoftness, shadowSoftness,
        fillAmount, shadowOffset, fillMethod,  fillOrigin,   fillClockwise};
    if (made_ != now) {
        made_ = now;
        std::vector<UiVertex>& shadow = shadow_.Edit();
        shadow.clear();
        if (shadowColor.a > 0 && shadowSoftness >= 0) {
            // The solid core sits half the softness inside the edge so the blur straddles it.
            const float inset = std::min(shadowSoftness / 2, std::min(r.width, r.height) / 2);
            // A 100 by 60 rectangle with softness 20 has inset 10 and an 80 by 40 core.
            const Rect core{r.x + shadowOffset.x + inset, r.y + shadowOffset.y + inset,
                            r.width - 2 * inset, r.height - 2 * inset};
            shadow = RoundedRectTriangles(core, std::max(0.f, cornerRadius - inset), shadowColor,
                                          shadowSoftness);
        }
        std::vector<UiVertex>& body = body_.Edit();
        body.clear();
        if (fillAmount > 0) {
            body = RoundedRectTriangles(r, cornerRadius, color, edgeSoftness);
            if (fillAmount < 1)
                body = ClipTriangles(
                    body,
                    MapRegions(FillRegions(fillMethod, fillOrigin, fillClockwise, fillAmount), r));
        }
    }
    const DMat4 world = transform().DWorldMatrix();
    // Painted before the body, so the shadow lies beneath it.
    painter.Triangles(world, shadow_);
    painter.Triangles(world, body_);
}

}  // namespace hc::ui
