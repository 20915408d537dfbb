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
    // The drag follows the finger on the layer the camera looks at.
    if (drag && pivot && pivot->currentLayer)
        drag->planeZ = pivot->currentLayer->transform().position().z;
}

}  // namespace hc::game
