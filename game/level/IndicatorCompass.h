// The compass pointer: it stands on the compass's origin point and turns its arrow towards the
// item; within 110 world units of the origin it shows its arrival picture instead, kept upright.
#pragma once

#include "engine/render/Camera.h"
#include "game/framework/Node.h"

namespace hc::game {

class IndicatorCompass : public Node {
public:
    static constexpr float kArrivalDistance = 110;

    Ref<RectTransform> rect;
    Ref<Camera> mainCamera;
    Ref<SceneObject> image;      // the arrow, drawn along the pointer's -x axis
    Ref<SceneObject> imagePass;  // the arrival picture

    void UpdatePosition(Node& item);

protected:
    void OnCreate() override;
};

}  // namespace hc::game
