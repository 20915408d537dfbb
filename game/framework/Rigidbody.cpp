/*
 * Adds an explosion's push to the body's recorded force, weakening linearly with distance: power
 * 10 and radius 4 at distance 1 add 7.5.
 */
#include "game/framework/Rigidbody.h"

#include "engine/core/SceneObject.h"

namespace hc::game {

void Rigidbody::AddExplosionForce(float power, const Vec3& position, float radius) {
    const Vec3 away = sceneObject().transform().position() - position;
    const float distance = glm::length(away);
    if (radius <= 0 || distance >= radius) return;
    // At the exact centre there is no direction to normalise, so the push goes straight up.
    const Vec3 direction = distance > 0 ? away / distance : Vec3(0, 1, 0);
    accumulatedForce += direction * (power * (1 - distance / radius));
}

}  // namespace hc::game
