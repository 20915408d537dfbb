// Game space and camera bounds.
#include "game/level/Boundary.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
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

void Boundary::ReadFrames() {
    if (safeArea) safeAreaMinY = safeArea->anchorMin.y;
    if (uiContent) uiContentMinY = uiContent->anchorMin.y;
    if (canvasGameUI) {
        canvasGameUIHeight = canvasGameUI->rect().height;
        canvasGameUIScaleX = canvasGameUI->transform().localScale().x;
    }
    if (screenRegistry) {
        screenHeight = screenRegistry->rect().height;
        screenWidth = screenRegistry->rect().width;
    }
}

void Boundary::OnStart() {
    ReadFrames();
    RenderService& r = Engine::Current().Service<RenderService>();
    if (r.pixelWidth() > 0)
        deviceAspect = std::max(float(r.pixelHeight()) / float(r.pixelWidth()), kReferenceAspect);
}

float Boundary::K() {
    const float a = deviceAspect;
    const float k = a / kReferenceAspect * kHudAllowance;
    const float sx = canvasGameUIScaleX;
    return a > kReferenceAspect ? k / sx : k * sx;
}

float Boundary::GetGameSpace() {
    ReadFrames();
    const float a = deviceAspect;
    const float k = a / kReferenceAspect * kHudAllowance;
    const float sx = canvasGameUIScaleX;
    const float h = canvasGameUIHeight * sx - uiContentMinY * screenHeight;
    float space;
    if (a > kReferenceAspect) {
        const float pixels = float(Engine::Current().Service<RenderService>().pixelHeight());
        space = (h - k / sx) * (pixels / kReferenceHeight);
    } else {
        space = h - k * sx - safeAreaMinY * screenHeight;
    }
    return std::max(space, screenWidth);
}

void Boundary::ApplyBounds(float s, bool endMoving) {
    if (!plane) return;
    plane->MaxY = s * initMaxY;
    plane->MinX = s * initMinX;
    plane->MaxX = s * initMaxX;
    if (endMoving)
        plane->MinY = s * initMinY;
    else
        plane->MinY =
            -(s * initMaxY) - (uiContentMinY * screenHeight + K() + safeAreaMinY * screenHeight);
}

void Boundary::OnUpdate() {
    LevelCreator* d = levelCreator.get();
    LevelView* view = d ? d->levelView.get() : nullptr;
    if (!view) return;
    ApplyBounds(view->transform().localScale().x, view->IsEndMoving);
    transform().SetPosition(view->transform().position());
}

}  // namespace hc::game
