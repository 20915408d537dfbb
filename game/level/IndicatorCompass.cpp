/*
 * Takes its position and direction from IndicatorDir and does nothing while that has no instance.
 * UpdatePosition must be called for the pointer to follow.
 */
#include "game/level/IndicatorCompass.h"

#include <cmath>

#include "game/level/IndicatorDir.h"

namespace hc::game {

void IndicatorCompass::OnCreate() {
    Node::OnCreate();
    if (!rect) rect = sceneObject().GetComponent<RectTransform>();
    if (!mainCamera) mainCamera = Camera::main();
}

void IndicatorCompass::UpdatePosition(Node& item) {
    IndicatorDir* origin = IndicatorDir::Instance();
    if (!origin) return;
    // On the origin point, wherever the HUD has put it.
    const Vec2 at = origin->OriginPixel();
    transform().SetPosition({at.x, at.y, transform().position().z});

    const Vec3 d = origin->GetDirection(item.transform().position());
    const float a = glm::length(d);
    // The direction runs from the item to the origin, which suits an arrow drawn along -x: an item
    // to the right gives 180 degrees, turning the arrow right.
    const float angle = a > 1e-5f ? std::atan2(d.y, d.x) * 180.f / 3.14159265f : 0.f;
    transform().SetLocalEulerAngles({0, 0, angle});
    const bool arrived = a <= kArrivalDistance;
    if (image) image->SetActive(!arrived);
    if (imagePass) {
        imagePass->SetActive(arrived);
        // Cancels the parent's turn.
        imagePass->transform().SetLocalEulerAngles({0, 0, -angle});
    }
}

}  // namespace hc::game
