// The camera rig of special levels: a perspective camera moved through depth layers. Two fingers
// pan it; the nearest layer beyond the camera sets the pan bounds and fades as the camera nears.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/framework/Node.h"

namespace hc::game {

class CameraPivot : public Node {
public:
    // Visible height per unit of distance for a 60° vertical field of view: 2 × tan 30°.
    static constexpr float kTanHalfFov = 0.57735026f;
    static constexpr float kFadeDistance = 150.f;
    static constexpr float kPanFactor = 0.25f;
    static constexpr float kReturnDuration = 2.f;

    input::FingerFilter Use;
    Ref<Camera> _camera;
    Ref<SceneObject> cameraTransform;
    std::vector<Ref<RectTransform>> layers;
    Ref<RectTransform> currentLayer;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    float aspect = 9.f / 16.f;
    bool isStart = false;
    Ref<input::CameraDrag> dragCamera;
    Ref<input::LocalPositionConstraint> positionConstraint;
    bool isRecord = false;
    Vec2 prevScreenCenter{-100000.f, -100000.f};

    void OnComplete();
    void OnDown(const input::Finger& finger);
    void OnUp(const input::Finger& finger);

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    int CountFingers() const;
    Connection down_, up_;
};

}  // namespace hc::game
