/*
 * Writes the room's scaled limits into the pan plane on every late update and then clamps the
 * camera to them. The mode chooses between the plain limits and those lowered for the shop; with
 * None the plane keeps its values, yet the camera is still fitted. Interface sizes are read after
 * forcing a canvas layout.
 */
#include "game/decor/HomeDecorBound.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"

namespace hc::game {

void HomeDecorBound::OnCreate() {
    Node::OnCreate();
    if (!plane)
        plane = Ref<input::PanLimitPlane>(sceneObject().GetComponent<input::PanLimitPlane>());
    // The plane's own values serve as the authored limits until SetRoomBounds replaces them.
    if (plane) {
        initMinX = plane->MinX;
        initMaxX = plane->MaxX;
        initMinY = plane->MinY;
        initMaxY = plane->MaxY;
    }
    RenderService& r = Engine::Current().Service<RenderService>();
    // The width test avoids a division by zero. A 1080 x 2400 screen gives 2.22, while a square
    // one is raised to 16/9.
    if (r.pixelWidth() > 0)
        deviceAspect = std::max(float(r.pixelHeight()) / float(r.pixelWidth()), kReferenceAspect);
}

void HomeDecorBound::OnStart() {
    ScreenHeight();
}

void HomeDecorBound::SetRoomBounds(float minX, float maxX, float minY, float maxY) {
    initMinX = minX;
    initMaxX = maxX;
    initMinY = minY;
    initMaxY = maxY;
}

void HomeDecorBound::LayOut() {
    // The interface canvas lays itself out when it is drawn or touched; sizes are read before.
    if (canvasGameUI)
        if (auto* c = canvasGameUI->sceneObject().GetComponent<ui::Canvas>()) c->UpdateLayout();
}

float HomeDecorBound::ScreenHeight() {
    // Zero stands for not measured yet, so a reading of 0 is retried on the next call; other
    // values are kept.
    if (screenHeight == 0 && uiContent) {
        LayOut();
        screenHeight = uiContent->rect().height;
    }
    return screenHeight;
}

float HomeDecorBound::UiWidth() {
    if (!uiContent) return 0.f;
    LayOut();
    return uiContent->rect().width;
}

float HomeDecorBound::SafeAreaMinY() {
    return safeArea ? safeArea->anchorMin.y : 0.f;
}

float HomeDecorBound::GetGameSpaceInit() {
    return std::max(ScreenHeight() * canvasScaleX, UiWidth());
}

float HomeDecorBound::GetGameSpace() {
    return std::max((ScreenHeight() - DistanceDef - SafeAreaMinY()) * canvasScaleX, UiWidth());
}

float HomeDecorBound::RoomScale() {
    return room ? room->transform().localScale().x : 1.f;
}

void HomeDecorBound::UpdatePlanInit() {
    if (!plane) return;
    const float s = RoomScale();
    plane->MinX = initMinX * s;
    plane->MaxX = initMaxX * s;
    plane->MinY = initMinY * s;
    plane->MaxY = initMaxY * s;
}

void HomeDecorBound::UpdatePlan() {
    if (!plane) return;
    UpdatePlanInit();
    // Overwrites the lower limit just set by UpdatePlanInit, so it must come second. With no safe
    // area, initMinY -100, room scale 2 and canvas scale 0.5, it becomes -200 - 310 = -510.
    plane->MinY = initMinY * RoomScale() - (SafeAreaMinY() + DistanceDef) * canvasScaleX;
}

void HomeDecorBound::OnLateUpdate() {
    // After the frame's tweens, so the limits match the scale the room is drawn at.
    switch (updateMode) {
        case HomeDecoBoundMode::ScaleDownProcess:
            UpdatePlan();
            break;
        case HomeDecoBoundMode::ScaleUpProcess:
            UpdatePlanInit();
            break;
        case HomeDecoBoundMode::None:
            break;
    }
    FitCamera();
}

void HomeDecorBound::FitCamera() {
    Camera* cam = camera.get();
    if (!cam) return;
    // Half the height, since the view extends equally above and below its centre.
    if (ScreenHeight() > 0) cam->orthographicSize = ScreenHeight() * canvasScaleX * 0.5;
    if (!plane || !room) return;
    Transform& t = cam->transform();
    t.SetPosition(plane->ClampWorld(t.position()));
}

}  // namespace hc::game
