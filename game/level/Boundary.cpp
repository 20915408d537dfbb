// Game space and camera bounds. Both are measured in the level camera's world units from the
// HUD's real frames, so any screen shape frames the painting as the reference portrait does:
// top edge at the top of the screen, bottom edge reachable just above the card strip.
#include "game/level/Boundary.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"
#include "game/level/GameCamera.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"

namespace hc::game {

void Boundary::OnCreate() {
    Node::OnCreate();
    if (!plane)
        plane = Ref<input::PanLimitPlane>(sceneObject().GetComponent<input::PanLimitPlane>());
    if (plane) {
        initMinX = plane->MinX;
        initMaxX = plane->MaxX;
        initMinY = plane->MinY;
        initMaxY = plane->MaxY;
    }
}

bool Boundary::CameraView(float& height, float& width, float& pixelsPerUnit) {
    LevelCreator* d = LevelCreator::instance.get();
    Camera* cam = d && d->gameCamera ? d->gameCamera->GetCamera() : nullptr;
    const int pixels = Engine::Current().Service<RenderService>().pixelHeight();
    if (!cam || pixels <= 0) return false;
    const double aspect = cam->aspect();
    if (!(aspect > 0)) return false;
    // The camera's size when no deep-zoom rescale is in effect.
    height = float(GameCamera::kPaintingSize / std::min(aspect, double(GameCamera::kPhoneAspect)));
    width = float(height * aspect);
    pixelsPerUnit = float(pixels) / height;
    return true;
}

float Boundary::HudBand() {
    float height = 0, width = 0, pixelsPerUnit = 0;
    if (!canvasGameUI || !CameraView(height, width, pixelsPerUnit)) return kHudAllowance;
    if (auto* canvas = canvasGameUI->sceneObject().GetComponent<ui::Canvas>())
        canvas->UpdateLayout();
    if (!uiContent) {
        // Without the content frame: the reference band above the safe area's bottom inset.
        const float inset =
            safeArea ? safeArea->GetWorldCorners()[0].y - canvasGameUI->GetWorldCorners()[0].y
                     : 0.f;
        return kHudAllowance + std::max(inset, 0.f) / pixelsPerUnit;
    }
    // Screen pixels from the canvas's bottom edge to the content's top edge; the content lies
    // inside the safe-area frame, so the frame's bottom inset is part of it.
    const float canvasBottom = canvasGameUI->GetWorldCorners()[0].y;
    const float band = uiContent->GetWorldCorners()[1].y - canvasBottom;
    return std::max(band, 0.f) / pixelsPerUnit;
}

float Boundary::GetGameSpace() {
    float height = 0, width = 0, pixelsPerUnit = 0;
    if (!CameraView(height, width, pixelsPerUnit)) return LevelCreator::kPaintingSize;
    return std::max(height - HudBand(), width);
}

void Boundary::ApplyBounds(float s, bool endMoving) {
    if (!plane) return;
    plane->MaxY = s * initMaxY;
    plane->MinX = s * initMinX;
    plane->MaxX = s * initMaxX;
    plane->MinY = endMoving ? s * initMinY : -(s * initMaxY) - HudBand();
}

void Boundary::OnUpdate() {
    LevelCreator* d = LevelCreator::instance.get();
    LevelView* view = d ? d->levelView.get() : nullptr;
    if (!view) return;
    ApplyBounds(view->transform().localScale().x, view->IsEndMoving);
    transform().SetPosition(view->transform().position());
}

}  // namespace hc::game
