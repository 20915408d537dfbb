// The pinch step. Above scale 1 the object moves so the screen point under the pinch centre
// stays put; at 1 or below it scales about its own pivot.
#include "game/level/PinchZoom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace hc::game {

input::ViewCamera* PinchZoom::Camera() const {
    if (_camera) return _camera.get();
    return Engine::Current().Service<input::InputService>().defaultCamera();
}

void PinchZoom::OnUpdate() {
    auto& in = Engine::Current().Service<input::InputService>();
    input::FingerList fingers = in.GetFingers(Use);
    // The mouse wheel's emulated fingers count as fingers of the emulation, but not the wheel
    // itself: the pinch factor is measured from finger spread only.
    const float f = fingers.size() >= 2 ? input::PinchScale(fingers) : 1.f;
    Step(f, fingers.size() >= 2 ? input::ScreenCenter(fingers) : Vec2(0.f),
         Engine::Current().time().deltaTime);
}

void PinchZoom::Step(float f, Vec2 center, float dt) {
    Transform& t = transform();
    const float S = t.localScale().x;
    const Vec3 P = t.localPosition();
    if (f * S > S && S >= limitScale) return;
    float step = f != 1.f ? std::pow(std::clamp(f, kMinStep, kMaxStep), sensitivity) : 1.f;
    // A zoom-out stops at the floor; one that starts there does nothing.
    if (step < 1 && minScale > 0) step = S > minScale ? std::max(step, minScale / S) : 1.f;
    if (step != 1.f) {
        input::ViewCamera* cam = Camera();
        if (relative && cam) {
            Vec2 c = center;
            if (fixedScreenCenter && fixedTransform)
                c = Vec2(cam->WorldToScreenPoint(fixedTransform->transform().position()));
            if (t.localScale().x > 1) {
                const Vec3 old = cam->WorldToScreenPoint(t.position());
                const Vec2 moved = c + (Vec2(old) - c) * step;
                Vec3 world = cam->ScreenToWorldPoint(Vec3(moved, old.z));
                world.z = t.position().z;
                t.SetPosition(world);
            }
        }
        t.SetLocalScale(t.localScale() * step);
        onPinch.Raise(S, t.localScale().x, center);
        remainingScale += t.localPosition() - P;
    } else if (f == 1.f && minScale > 0 && S < minScale) {
        const float e = 1.f - std::exp(-kEaseBackRate * dt);
        const float next = minScale - S < 1e-4f * minScale ? minScale : S + (minScale - S) * e;
        t.SetLocalScale(t.localScale() * (next / S));
        onPinch.Raise(S, next, center);
    }
    float k = damping < 0 ? 1.f : 1.f - std::exp(-damping * dt);
    k = std::clamp(k, 0.f, 1.f);
    const Vec3 R = remainingScale;
    const Vec3 R2 = R * (1 - k);
    t.SetLocalPosition(P + R - R2);
    remainingScale = R2;
}

}  // namespace hc::game
