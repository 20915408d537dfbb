// Screen and world conversions for gestures.
#include "engine/input/ViewCamera.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace hc::input {

// Converts between screen pixels and world points for gestures, either by arithmetic around an
// object's position or by forwarding to a render camera. The plane conversion needs only
// ScreenToWorldPoint: it samples the pixel at distances 1 and 2 and extends the line through both
// to the wanted z. Both camera kinds check their reference on each use, so a null one gives
// fallback values.
Vec3 ViewCamera::ScreenToPlane(Vec2 screen, float worldZ) const {
    const Vec3 a = ScreenToWorldPoint(Vec3(screen, 1.f));
    const Vec3 b = ScreenToWorldPoint(Vec3(screen, 2.f));
    const float dz = b.z - a.z;
    // Both samples at one z mean the line runs parallel to the plane, so dividing by dz would
    // fail.
    if (std::fabs(dz) < 1e-12f) return Vec3(a.x, a.y, worldZ);
    // With a.z = -9, b.z = -8 and worldZ = 0, t is 9.
    const float t = (worldZ - a.z) / dz;
    return a + (b - a) * t;
}

Vec3 OrthoViewCamera::CameraPosition() const {
    SceneObject* o = object_.get();
    return o ? o->transform().position() : Vec3(0.f);
}

Vec3 OrthoViewCamera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec3 c = CameraPosition();
    // Size 5 on 1000 pixels of height gives 0.01 units per pixel, for x as well.
    const float unitsPerPixel = screen_.y > 0 ? 2.f * size_ / screen_.y : 1.f;
    return {c.x + (screen.x - screen_.x * 0.5f) * unitsPerPixel,
            c.y + (screen.y - screen_.y * 0.5f) * unitsPerPixel, c.z + screen.z};
}

Vec3 OrthoViewCamera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 c = CameraPosition();
    const float pixelsPerUnit = size_ > 0 ? screen_.y / (2.f * size_) : 1.f;
    return {screen_.x * 0.5f + (world.x - c.x) * pixelsPerUnit,
            screen_.y * 0.5f + (world.y - c.y) * pixelsPerUnit, world.z - c.z};
}

CameraView::CameraView(Camera* camera) : camera_(camera) {}

Camera* CameraView::camera() const {
    // Only a Camera can enter through the constructor, which keeps this downcast valid.
    return static_cast<Camera*>(camera_.get());
}

Vec3 CameraView::ScreenToWorldPoint(Vec3 screen) const {
    const Camera* c = camera();
    return c ? c->ScreenToWorldPoint(screen) : screen;
}

Vec3 CameraView::WorldToScreenPoint(Vec3 world) const {
    const Camera* c = camera();
    return c ? c->WorldToScreenPoint(world) : world;
}

bool CameraView::orthographic() const {
    const Camera* c = camera();
    return c && c->orthographic;
}

float CameraView::orthographicSize() const {
    const Camera* c = camera();
    return c ? float(c->orthographicSize) : 0.f;
}

float CameraView::aspect() const {
    const Camera* c = camera();
    return c ? float(c->aspect()) : 1.f;
}

SceneObject* CameraView::object() const {
    const Camera* c = camera();
    return c ? &c->sceneObject() : nullptr;
}

}  // namespace hc::input
