// Two-finger pinch that scales its object (the level view): a zoom-in limit, a zoom-out floor, at
// most 30 % per frame, an optional fixed zoom centre, damping of the position change, an event
// after each step.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/input/Input.h"

namespace hc::game {

class PinchZoom : public Component {
public:
    static constexpr float kMinStep = 0.7f, kMaxStep = 1.3f;

    input::FingerFilter Use;
    std::shared_ptr<input::ViewCamera> _camera;  // null: the input service's default camera
    bool relative = true;
    float sensitivity = 1;
    float damping = -1;
    Vec3 remainingScale{0.f};
    float limitScale = 1;
    // The smallest local scale a zoom-out reaches (0: none). A scale found below it, set by
    // something else, eases back up to it while no pinch is applied.
    float minScale = 0;
    static constexpr float kEaseBackRate = 12;  // per second
    Signal<float, float, Vec2> onPinch;         // old scale, new scale, pinch centre
    bool fixedScreenCenter = false;
    Ref<SceneObject> fixedTransform;

    // One step with a given pinch factor and centre, as the per-frame hook applies it.
    void Step(float pinchFactor, Vec2 center, float deltaTime);

protected:
    void OnUpdate() override;

private:
    input::ViewCamera* Camera() const;
};

}  // namespace hc::game
