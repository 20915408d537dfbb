// RoundedRect: a flat-colour panel with rounded corners built in code (the game's cream panels
// and pill buttons), with an optional soft drop shadow under it and an optional fill for bars.
#pragma once

#include <optional>

#include "engine/ui/Graphic.h"

namespace hc::ui {

class RoundedRect : public Graphic {
public:
    float cornerRadius = 32;        // canvas units; clamped to half the shorter side
    float edgeSoftness = 0;         // a fading ring outside the edge (a glow, or smoother edges)
    Color shadowColor{0, 0, 0, 0};  // transparent: no shadow
    Vec2 shadowOffset{0, -14};
    float shadowSoftness = 40;
    // Partial fill (progress bars); the shape is cut exactly, the shadow is not.
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    float fillAmount = 1;

    bool HitTestLocal(Vec2 local) const override;
    void DrawGraphic(UiPainter& painter) override;

private:
    // What the kept triangles were made from: a panel that did not change is not cut again.
    struct Made {
        Rect rect;
        Color color, shadowColor;
        float cornerRadius = 0, edgeSoftness = 0, shadowSoftness = 0, fillAmount = 0;
        Vec2 shadowOffset{0};
        FillMethod fillMethod = FillMethod::Horizontal;
        FillOrigin fillOrigin = FillOrigin::Left;
        bool fillClockwise = true;
        bool operator==(const Made&) const = default;
    };
    std::optional<Made> made_;
    UiMesh shadow_, body_;
};

}  // namespace hc::ui
