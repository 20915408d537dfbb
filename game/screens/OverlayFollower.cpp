#include "game/screens/OverlayFollower.h"

#include "engine/core/SceneObject.h"

namespace hc::game {

void OverlayFollower::OnEnable() {
    Follow();
}

void OverlayFollower::OnDisable() {
    if (overlay) overlay->sceneObject().SetActive(false);
}

void OverlayFollower::Follow() {
    if (!overlay || !camera) return;
    // The element is anchored at its canvas's lower left corner; the canvas turns its units into
    // screen pixels by its scale.
    const Vec3 screen = camera->WorldToScreenPoint(transform().position());
    SceneObject* canvas = overlay->sceneObject().parent();
    const float f = canvas ? canvas->transform().lossyScale().x : 1.f;
    overlay->anchorMin = overlay->anchorMax = {0, 0};
    overlay->pivot = {0.5f, 0.5f};
    overlay->anchoredPosition3D = {screen.x / f, screen.y / f, 0};
    overlay->sceneObject().SetActive(true);
}

}  // namespace hc::game
