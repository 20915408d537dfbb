// The camera drag's pan, damping and inertia.
#include "engine/input/CameraDrag.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"

namespace hc::input {

// Both branches add to remaining_, and the last lines pay it out, so the drag and the glide share
// the same damping. Unscaled time keeps the pan working while game time is slowed or paused.
void CameraDrag::OnUpdate() {
    InputService& input = Engine::Current().Service<InputService>();
    const ViewCamera* cam = camera ? camera.get() : input.defaultCamera();
    const float dt = Engine::Current().time().unscaledDeltaTime;
    const FingerList fingers = input.GetFingers(filter);
    Transform& t = transform();

    if (!fingers.empty()) {
        const Vec2 now = ScreenCenter(fingers), last = LastScreenCenter(fingers);
        Vec3 delta(0.f);
        if (cam) {
            // Last minus now moves the camera against the finger: from x = 100 to x = 110 the
            // screen delta is -10.
            delta = cam->ScreenToPlane(last, planeZ) - cam->ScreenToPlane(now, planeZ);
        } else {
            delta = Vec3(last - now, 0.f);
        }
        delta.z = 0;
        delta *= sensitivity;
        remaining_ += delta;
        // A finger that has just landed has not moved yet: keep the speed it would interrupt at 0.
        if (dt > 0) velocity_ = dragging_ ? glm::mix(velocity_, delta / dt, 0.5f) : Vec3(0.f);
        // Set after the velocity line, which must still see whether the previous frame was
        // dragging.
        dragging_ = true;
    } else {
        if (dragging_ && inertiaTime <= 0) velocity_ = Vec3(0.f);
        dragging_ = false;
        if (glm::length(velocity_) > 0) {
            remaining_ += velocity_ * dt;
            // Exponential decay is independent of the frame rate: with inertiaTime 0.25, a 0.025 s
            // frame keeps exp(-0.1), about 90%.
            velocity_ *= inertiaTime > 0 ? std::exp(-dt / inertiaTime) : 0.f;
            // Measure the stopping speed on screen, so it does not depend on the zoom.
            float pixelsPerSecond = glm::length(velocity_);
            if (cam) {
                const Vec3 p = t.position();
                const Vec3 a = cam->WorldToScreenPoint(Vec3(p.x, p.y, planeZ));
                // Projects one second's travel, so the distance between a and b is the speed in
                // pixels per second.
                const Vec3 b = cam->WorldToScreenPoint(Vec3(p.x, p.y, planeZ) + velocity_);
                pixelsPerSecond = glm::length(Vec2(b) - Vec2(a));
            }
            if (input.PixelsToUnits(pixelsPerSecond) < gesture::kCameraDragMinSpeed)
                velocity_ = Vec3(0.f);
        }
    }

    // With damping 10, a 0.1 s frame applies 1 - exp(-1), about 63% of the pending pan; zero
    // damping applies nothing.
    const float k = damping < 0 ? 1.f : std::clamp(1.f - std::exp(-damping * dt), 0.f, 1.f);
    const Vec3 step = remaining_ * k;
    remaining_ -= step;
    if (step != Vec3(0.f)) t.SetPosition(t.position() + step);
}

}  // namespace hc::input
