// CameraDrag: a one-finger drag pans the camera object it sits on, opposite to the finger, so
// the world point under the finger stays under it (on the plane z = planeZ). The pan is applied
// with damping, and after the finger lifts the camera glides on with the release speed, which
// decays (inertia). Runs in OnUpdate, before the constraints of OnLateUpdate clamp the result.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/input/Finger.h"
#include "engine/input/GestureSettings.h"
#include "engine/input/ViewCamera.h"

namespace hc::input {

class CameraDrag : public Component {
public:
    CameraDrag() { filter.requiredFingerCount = 1; }

    FingerFilter filter;
    std::shared_ptr<ViewCamera> camera;  // null: the input service's default camera
    float planeZ = 0;
    float sensitivity = 1;
    // Per second; negative applies each frame's pan at once.
    float damping = gesture::kCameraDragDamping;
    // Seconds for the release speed to decay by e; 0 stops at once.
    float inertiaTime = gesture::kCameraDragInertiaTime;

    Vec3 velocity() const { return velocity_; }
    void Stop() {
        velocity_ = Vec3(0.f);
        remaining_ = Vec3(0.f);
    }

protected:
    void OnUpdate() override;
    void OnDisable() override { Stop(); }

private:
    Vec3 remaining_{0.f};
    Vec3 velocity_{0.f};
    bool dragging_ = false;
};

}  // namespace hc::input
