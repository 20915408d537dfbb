// Tap events in their fixed order: tap, tap count, world point.
#include "engine/input/TapDetector.h"

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"

namespace hc::input {

// Listens for the input service's finger taps while enabled, filters them by GUI flags and tap
// count, and raises up to three events for each one that passes.
void TapDetector::OnEnable() {
    connection_ = Engine::Current().Service<InputService>().onFingerTap.Connect(
        [this](const Finger& f) { HandleTap(f); });
}

void TapDetector::OnDisable() {
    connection_.Disconnect();
}

void TapDetector::HandleTap(const Finger& finger) {
    if (!finger.tap) return;
    if (ignoreStartedOverGui && finger.startedOverGui) return;
    if (ignoreIsOverGui && finger.isOverGui) return;
    // An interval takes precedence over requiredTapCount: 2 passes taps 2, 4, 6 and so on.
    if (requiredTapInterval > 0) {
        if (finger.tapCount % requiredTapInterval != 0) return;
    } else if (requiredTapCount > 0 && finger.tapCount != requiredTapCount) {
        return;
    }
    // Becomes null if a listener destroys this detector, so no member is touched afterwards.
    Ref<Object> self(this);
    onTap.Raise(finger);
    if (!self) return;  // a listener destroyed the detector
    onTapCount.Raise(finger.tapCount);
    if (!self) return;
    const ViewCamera* cam =
        camera ? camera.get() : Engine::Current().Service<InputService>().defaultCamera();
    // Without a camera, the screen pixels themselves serve as x and y.
    const Vec3 world = cam ? cam->ScreenToPlane(finger.screenPosition, worldPlaneZ)
                           : Vec3(finger.screenPosition, worldPlaneZ);
    onTapWorld.Raise(world);
}

}  // namespace hc::input
