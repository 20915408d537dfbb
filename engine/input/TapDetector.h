// TapDetector: raises events for the taps of filtered fingers. For one tap it raises onTap, then
// onTapCount (with the finger's multi-tap count), then onTapWorld (the tap's world point on the
// plane z = worldPlaneZ, through its camera); listeners of each run in the order they were added.
// It listens while enabled and active.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/input/Finger.h"
#include "engine/input/ViewCamera.h"

namespace hc::input {

class TapDetector : public Component {
public:
    bool ignoreStartedOverGui = true;
    bool ignoreIsOverGui = false;
    // 0: every tap. Otherwise only taps whose count is exactly this ...
    int requiredTapCount = 0;
    // ... or, when this is above 0, taps whose count is a multiple of it (every second tap, ...).
    int requiredTapInterval = 0;
    float worldPlaneZ = 0;
    std::shared_ptr<ViewCamera> camera;  // null: the input service's default camera

    Signal<const Finger&> onTap;
    Signal<int> onTapCount;
    Signal<Vec3> onTapWorld;

    // Runs the detector on a finger's tap as if the input service had reported it.
    void HandleTap(const Finger& finger);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Connection connection_;
};

}  // namespace hc::input
