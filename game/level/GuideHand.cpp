/*
 * Places the hand afresh in each late update: it cancels the zoom, moves onto the target and then
 * shifts the first child along the offset. Enabling the hand restarts the bob.
 */
#include "game/level/GuideHand.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace hc::game {

void GuideHand::OnEnable() {
    Node::OnEnable();
    phase_ = 0;
}

void GuideHand::OnLateUpdate() {
    // Held, the hand keeps to its item but does not bob.
    if (!(holdWhile && holdWhile())) phase_ += Engine::Current().time().deltaTime;
    if (zoomed) {
        const float s = zoomed->transform().localScale().x;
        if (s != 0) transform().SetLocalScale(Vec3(1.f / s, 1.f / s, 1));
    }
    if (target) {
        const Vec3 p = target->transform().position();
        transform().SetPosition({p.x, p.y, transform().position().z});
    }
    if (sceneObject().ChildCount() == 0) return;
    SceneObject* art = sceneObject().children()[0].get();
    // Runs smoothly from 0 to 1 and back, peaking at 0.4 s. With offset (0, 71.5) and bob 19.5,
    // the picture moves between y = 71.5 and 91.
    const float wave = 0.5f - 0.5f * std::cos(phase_ * 2 * 3.14159265f / kBobSeconds);
    const float len = glm::length(offset);
    // A zero offset has no direction, so the bob goes downwards.
    const Vec2 away = len > 1e-5f ? offset / len : Vec2(0, -1);
    const Vec2 at = offset + away * (wave * bobDistance);
    art->transform().SetLocalPosition({at.x, at.y, 0});
}

}  // namespace hc::game
