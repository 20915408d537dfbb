#include "game/level/PinchDive.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "game/level/CameraPivot.h"

namespace hc::game {

void PinchDive::Step(float pinchFactor) {
    if (!(pinchFactor > 0) || pinchFactor == 1) return;
    Vec3 p = transform().localPosition();
    p.z += std::log(pinchFactor) * kUnitsPerSpread;
    if (constraint) p.z = std::clamp(p.z, constraint->minZ, constraint->maxZ);
    transform().SetLocalPosition(p);
}

void PinchDive::OnUpdate() {
    auto& in = Engine::Current().Service<input::InputService>();
    Step(input::PinchScale(in.GetFingers(Use)));
    // The drag follows the finger on the first layer that has not faded for the camera's
    // nearness (the farthest one when all have).
    if (!drag || !pivot || pivot->layers.empty()) return;
    const float camZ = pivot->cameraTransform ? pivot->cameraTransform->transform().position().z
                                              : transform().position().z;
    float plane = 0;
    for (auto& layer : pivot->layers) {
        if (!layer) continue;
        plane = layer->transform().position().z;
        if (plane > camZ + CameraPivot::kFadeDistance) break;
    }
    drag->planeZ = plane;
}

}  // namespace hc::game
