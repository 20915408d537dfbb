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
    LevelCreator* d = levelCreator.get();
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

void Boundary::ApplyBounds(float s, bool endMoving, float cameraScale) {
    if (!plane) return;
    plane->MaxY = s * initMaxY;
    plane->MinX = s * initMinX;
    plane->MaxX = s * initMaxX;
    plane->MinY =
        endMoving ? s * initMinY : -(s * initMaxY) - cameraScale * HudBand() - hintAllowanceBottom;
    plane->MaxY += hintAllowanceTop;
}

Vec3 Boundary::FrameHintItem(Vec3 item, float halfSize, float s, Vec3 camera) {
    hintAllowanceBottom = hintAllowanceTop = 0;
    float height = 0, width = 0, ppu = 0;
    if (!CameraView(height, width, ppu) || !uiContent) return camera;
    const float screenH = height * ppu, screenW = width * ppu;
    const float bottom = uiContent->GetWorldCorners()[1].y;
    const float top = topContent ? topContent->GetWorldCorners()[0].y : screenH;
    constexpr float kMargin = 8;  // pixels between the item and the HUD
    const float half = halfSize * ppu + kMargin;
    // The item's screen centre with the camera at height y.
    const float itemX = screenW / 2 + (item.x - camera.x) * ppu;
    auto itemY = [&](float y) { return screenH / 2 + (item.y - y) * ppu; };
    // Centred in the band between the strip and the top bar...
    camera.y = item.y - ((bottom + top) / 2 - screenH / 2) / ppu;
    // ...and moved up or down, whichever is less, off any button it would cover.
    for (int pass = 0; pass < 2; ++pass)
        for (const Ref<RectTransform>& button : hudButtons) {
            if (!button || !button->sceneObject().activeInHierarchy()) continue;
            const auto c = button->GetWorldCorners();
            const float y = itemY(camera.y);
            if (itemX + half <= c[0].x || itemX - half >= c[2].x || y + half <= c[0].y ||
                y - half >= c[2].y)
                continue;
            const float up = c[2].y + half - y, down = y - (c[0].y - half);
            const bool upFits = y + up + half <= top, downFits = y - down - half >= bottom;
            const float move = (upFits && (!downFits || up <= down)) ? up : -down;
            camera.y -= move / ppu;
        }
    // The painting's bounds at zoom s, with the view's half height. The hint stays inside them
    // when the item can be shown in the free band from there, and otherwise passes them only as
    // far as it must, so as little as possible beyond the painting's edge comes into view.
    const float viewY = transform().position().y;
    const float minY = viewY - s * initMaxY - HudBand() + height / 2;
    const float maxY = viewY + s * initMaxY - height / 2;
    auto shows = [&](float y) {
        const float at = itemY(y);
        const float room = 0.1f * (top - bottom);
        if (at - half - room < bottom || at + half + room > top) return false;
        for (const Ref<RectTransform>& button : hudButtons) {
            if (!button || !button->sceneObject().activeInHierarchy()) continue;
            const auto c = button->GetWorldCorners();
            if (itemX + half > c[0].x && itemX - half < c[2].x && at + half > c[0].y &&
                at - half < c[2].y)
                return false;
        }
        return true;
    };
    if (minY <= maxY && (camera.y < minY || camera.y > maxY)) {
        // From inside the bounds towards the framing asked for, the first height that shows it.
        const float inside = std::clamp(camera.y, minY, maxY), wanted = camera.y;
        constexpr int kSteps = 24;
        for (int k = 0; k <= kSteps; ++k) {
            const float y = inside + (wanted - inside) * float(k) / kSteps;
            if (shows(y)) {
                camera.y = y;
                break;
            }
        }
    }
    if (camera.y < minY) hintAllowanceBottom = minY - camera.y;
    if (camera.y > maxY) hintAllowanceTop = camera.y - maxY;
    return camera;
}

void Boundary::OnUpdate() {
    Refresh();
}

void Boundary::Refresh() {
    LevelCreator* d = levelCreator.get();
    LevelView* view = d ? d->levelView.get() : nullptr;
    if (!view) return;
    if (!view->hintItem) hintAllowanceBottom = hintAllowanceTop = 0;
    float s = view->transform().localScale().x, f = 1;
    Vec3 at = view->transform().position();
    // While the deep-zoom rescale is on, the painting under its node is drawn that many times
    // larger about the node's origin and the camera shows that many times more: the bounds
    // follow, or they would pull the camera, which the rescale moved out with the picture, back
    // to where the painting no longer is.
    if (view->isFixScale && view->fixScaleNode) {
        const float nodeScale = view->fixScaleNode->transform().localScale().x;
        if (nodeScale != 1.f && nodeScale > 0) {
            f = nodeScale;
            const Vec3 node = view->fixScaleNode->transform().position();
            at = node + (at - node) * f;
        }
    }
    ApplyBounds(s * f, view->IsEndMoving, f);
    transform().SetPosition(at);
}

}  // namespace hc::game
