/*
 * Carries the rectangle's place on the HUD through three steps: a pixel point, a world point seen
 * by the main camera, and an offset from a target. Each call works it out anew, so the result
 * follows the camera and the layout, while width and height are read once at start.
 */
#include "game/level/IndicatorDir.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"

namespace hc::game {

void IndicatorDir::OnCreate() {
    SingletonComponent<IndicatorDir>::OnCreate();
    if (!rect) rect = sceneObject().GetComponent<RectTransform>();
}

void IndicatorDir::OnStart() {
    if (!rect) rect = sceneObject().GetComponent<RectTransform>();
    if (canvas)
        if (auto* r = canvas->GetComponent<RectTransform>()) {
            width = r->rect().width;
            height = r->rect().height;
        }
}

Vec2 IndicatorDir::OriginPixel() {
    Vec2 screen{0, 0};
    if (canvas)
        if (auto* c = canvas->GetComponent<ui::Canvas>()) screen = c->screenSize();
    // Without a usable canvas size, the renderer's pixel size stands in.
    if (screen.y <= 0)
        if (auto* rs = Engine::Current().FindService<RenderService>())
            screen = Vec2(float(rs->pixelWidth()), float(rs->pixelHeight()));
    float y = screen.y * 0.5f;
    if (rect) {
        const auto corners = rect->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
        y = (corners[0].y + corners[2].y) * 0.5f;
    }
    return {screen.x * 0.5f, y};
}

Vec3 IndicatorDir::OriginPoint() {
    Camera* cam = Camera::main();
    if (!cam) return Vec3(0.f);
    Vec2 screen{0, 0};
    if (auto* rs = Engine::Current().FindService<RenderService>())
        screen = Vec2(float(rs->pixelWidth()), float(rs->pixelHeight()));
    const Vec2 p = OriginPixel();
    // The camera wants a fraction of the screen: pixel 480 of 1920 becomes 0.25. With no known
    // height, the middle is used.
    const float vy = screen.y > 0 ? p.y / screen.y : 0.5f;
    return cam->ViewportToWorldPoint(Vec3(0.5f, vy, cam->nearClipPlane));
}

Vec3 IndicatorDir::GetDirection(Vec3 targetPos) {
    const Vec3 o = OriginPoint();
    return {o.x - targetPos.x, o.y - targetPos.y, -targetPos.z};
}

}  // namespace hc::game
