// A stand-in the engine does not have: a 3-D body that records what is asked of it and
// simulates nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hc::game {

enum class ForceMode { Force, Impulse };

class Rigidbody : public Component {
public:
    Vec3 velocity{0.f};
    Vec3 angularVelocity{0.f};
    bool useGravity = true;
    bool isKinematic = false;
    // What was asked of the body since it was made (nothing integrates them).
    Vec3 accumulatedForce{0.f};
    Vec3 accumulatedTorque{0.f};
    void AddForce(const Vec3& force) { accumulatedForce += force; }
    void AddTorque(const Vec3& torque) { accumulatedTorque += torque; }
    // The push a body at this object's position gets from an explosion: full power at the centre,
    // none beyond the radius.
    void AddExplosionForce(float power, const Vec3& position, float radius);
};

}  // namespace hc::game
