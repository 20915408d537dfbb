// Two fingers spreading dive the special level's camera rig deeper, pinching brings it back: the
// rig moves along its depth by kUnitsPerSpread for every e-fold of the fingers' spread, held
// within its position constraint's depth range. While it dives, the rig's one-finger drag moves
// the picture by the finger's travel on the layer in front of the camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/input/Input.h"

namespace hc::game {

class CameraPivot;

class PinchDive : public Component {
public:
    static constexpr float kUnitsPerSpread = 900.f;

    PinchDive() { Use.requiredFingerCount = 2; }

    input::FingerFilter Use;
    Ref<CameraPivot> pivot;
    Ref<input::CameraDrag> drag;
    Ref<input::LocalPositionConstraint> constraint;

    // One step with a given pinch factor (above 1: the fingers spread).
    void Step(float pinchFactor);

protected:
    void OnUpdate() override;
};

}  // namespace hc::game
