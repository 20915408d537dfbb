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
    const DMat4 world = transform().DWorldMatrix();
    if (shadowColor.a > 0 && shadowSoftness >= 0) {
        // The solid core sits half the softness inside the edge so the blur straddles it.
        const float inset = std::min(shadowSoftness / 2, std::min(r.width, r.height) / 2);
        const Rect core{r.x + shadowOffset.x + inset, r.y + shadowOffset.y + inset,
                        r.width - 2 * inset, r.height - 2 * inset};
        painter.Triangles(world, RoundedRectTriangles(core, std::max(0.f, cornerRadius - inset),
                                                      shadowColor, shadowSoftness));
    }
    if (!(fillAmount > 0)) return;
    auto tris = RoundedRectTriangles(r, cornerRadius, color, edgeSoftness);
    if (fillAmount < 1)
        tris = ClipTriangles(
            tris, MapRegions(FillRegions(fillMethod, fillOrigin, fillClockwise, fillAmount), r));
    painter.Triangles(world, tris);
}

}  // namespace hc::ui
