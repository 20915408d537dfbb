/*
 * Turns the hinted item's world position into a place and angle for the arrow. Each late update
 * tests the item against the camera's view, then either fades the arrow out or projects the item's
 * direction onto the rectangle whose size IndicatorManager keeps.
 */
#include "game/level/Indicator.h"

#include <cmath>

#include "game/level/IndicatorManager.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"

namespace hc::game {

void Indicator::OnCreate() {
    if (!rect) rect = sceneObject().GetComponent<RectTransform>();
    if (!canvasGroup) canvasGroup = sceneObject().GetComponent<ui::CanvasGroup>();
    if (!mainCamera) mainCamera = Camera::main();
}

void Indicator::OnLateUpdate() {
    LevelCreator* d = levelCreator.get();
    LevelView* view = d ? d->levelView.get() : nullptr;
    if (view && view->hintItem) UpdatePosition(*view->hintItem);
}

void Indicator::UpdatePosition(Node& item) {
    if (!mainCamera) mainCamera = Camera::main();
    Camera* cam = mainCamera.get();
    IndicatorManager* holder = IndicatorManager::instance.get();
    if (!cam || !holder) return;
    const Vec3 p = item.transform().position();
    const Vec3 c = cam->transform().position();
    const float H = float(cam->orthographicSize);
    const float W = H * float(cam->aspect());
    auto setAlpha = [&](float a) {
        if (canvasGroup) canvasGroup->alpha = a;
    };
    if (c.x - W < p.x && p.x < c.x + W && c.y - H < p.y && p.y < c.y + H) {
        // Hidden through alpha with the object left active, so late updates go on and can bring
        // the arrow back.
        setAlpha(0);
        return;
    }
    setAlpha(1);
    Vec3 dir{p.x - c.x, p.y - c.y, p.z};
    const float len = glm::length(dir);
    dir = len > 1e-5f ? dir / len : Vec3(0.f);
    const float x = dir.x, y = dir.y;
    const float width = holder->width, height = holder->height;
    auto sign = [](float v) { return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); };
    Vec2 at;
    float angle;
    // Asks whether the ray towards the item has passed the top or bottom by the time it reaches a
    // side. On a 1000 by 2000 layer, direction (0.6, 0.8) gives 1333, so it leaves by the side at
    // (500, 667). An x of 0 gives infinity, which picks top or bottom.
    if (std::fabs(y * (width / x)) > height) {
        at = {x * (height / std::fabs(y)) * 0.5f, sign(y) * height * 0.5f};
        angle = y > 0 ? -90.f : 90.f;
    } else {
        at = {sign(x) * width * 0.5f, y * (width / std::fabs(x)) * 0.5f};
        // The angle depends only on the edge, in quarter turns; 0 belongs to the left edge.
        angle = x > 0 ? -180.f : 0.f;
    }
    if (rect) rect->SetAnchoredPosition(at);
    transform().SetLocalEulerAngles({0, 0, angle});
}

}  // namespace hc::game
