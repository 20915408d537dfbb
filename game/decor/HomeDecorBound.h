// The decoration camera's pan limits, kept in step with the room's scale. The room is laid out
// for a 1024-unit square and scaled to a space value ÷ 1024: the normal space is the interface's
// height (or its width on a very wide screen), the edit space leaves out the 620 units of the
// shop's card list. The limits are the room's authored ones times its current scale; in edit mode
// the lower one drops by the card list's height so the lower part of the room can be brought
// above the list. The plane bounds the camera's centre; the camera is kept inside it after every
// move of the frame, and it is sized to see the interface's height.
#pragma once

#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/decor/HomeDecoBoundMode.h"
#include "game/framework/Node.h"

namespace hc::game {

class HomeDecorBound : public Node {
public:
    static constexpr float DistanceDef = 620.0f;
    static constexpr float kLayoutSize = 1024.0f;
    static constexpr float kReferenceAspect = 16.f / 9.f;

    Ref<input::PanLimitPlane> plane;
    float initMinX = 0, initMaxX = 0, initMinY = 0, initMaxY = 0;
    // The screen's safe area, the decoration interface's rectangle and the interface canvas.
    Ref<RectTransform> safeArea, uiContent, canvasGameUI;
    // World units per interface unit (the canvas's horizontal scale).
    float canvasScaleX = 1;
    float screenHeight = 0;
    float deviceAspect = kReferenceAspect;
    HomeDecoBoundMode updateMode = HomeDecoBoundMode::None;
    // The room view whose scale the limits follow, and the camera they bound.
    Ref<SceneObject> room;
    Ref<Camera> camera;

    float GetGameSpaceInit();
    float GetGameSpace();
    void UpdatePlanInit();
    void UpdatePlan();
    void SetInitBound() { transform().SetPosition(Vec3(0.f)); }
    // The room's authored limits at scale 1.
    void SetRoomBounds(float minX, float maxX, float minY, float maxY);
    // Keeps the camera's centre inside the plane and sizes it to the interface's height.
    void FitCamera();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void LayOut();
    float ScreenHeight();
    float UiWidth();
    float SafeAreaMinY();
    float RoomScale();
};

}  // namespace hc::game
