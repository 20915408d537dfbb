// Clamping against the pan-limit plane and local bounds.
#include "engine/input/Constraints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"

namespace hc::input {

namespace {
// Between lo + half and hi − half, or the middle when the range is too short.
float Fit(float v, float lo, float hi, float half) {
    if (lo > hi) std::swap(lo, hi);
    // With limits 0 and 10, a half of 2 allows 2 to 8, while a half of 6 returns 5. The early
    // return also keeps std::clamp's lower bound from exceeding its upper one.
    if (hi - lo <= 2 * half) return (lo + hi) * 0.5f;
    return std::clamp(v, lo + half, hi - half);
}
}  // namespace

Vec3 PanLimitPlane::ClampLocal(Vec3 p) const {
    // A point has no extent, hence the half size of 0.
    if (clampX) p.x = Fit(p.x, MinX, MaxX, 0);
    if (clampY) p.y = Fit(p.y, MinY, MaxY, 0);
    return p;
}

Vec3 PanLimitPlane::ClampWorld(Vec3 world) const {
    Transform& t = transform();
    // Clamping in local space makes the limits follow the plane's rotation and scale.
    return t.TransformPoint(ClampLocal(t.InverseTransformPoint(world)));
}

void OrthographicConstraint::Apply() {
    PanLimitPlane* p = plane.get();
    if (!p) return;
    const ViewCamera* cam =
        camera ? camera.get() : Engine::Current().Service<InputService>().defaultCamera();
    // The half extents below come from orthographicSize, so a perspective camera is left where it
    // is.
    if (!cam || !cam->orthographic()) return;
    Transform& pt = p->transform();
    Transform& ct = transform();
    const Vec3 world = ct.position();
    Vec3 local = pt.InverseTransformPoint(world);
    // The plane may be scaled: measure the view's half extents in its local units.
    const Vec3 scale = pt.lossyScale();
    // Size 5, aspect 2 and a plane scale of 2 give 5 * 2 / 2 = 5 local units. A zero scale divides
    // by 1 instead.
    const float hx = cam->orthographicSize() * cam->aspect() /
                     (std::fabs(scale.x) > 0 ? std::fabs(scale.x) : 1.f);
    const float hy = cam->orthographicSize() / (std::fabs(scale.y) > 0 ? std::fabs(scale.y) : 1.f);
    if (p->clampX) local.x = Fit(local.x, p->MinX, p->MaxX, hx);
    if (p->clampY) local.y = Fit(local.y, p->MinY, p->MaxY, hy);
    const Vec3 clamped = pt.TransformPoint(local);
    // The world z is put back, so clamping does not change the camera's depth.
    ct.SetPosition(Vec3(clamped.x, clamped.y, world.z));
}

void LocalPositionConstraint::Apply() {
    Transform& t = transform();
    Vec3 p = t.localPosition();
    const Vec3 before = p;
    // Ordering the limits first lets min and max be given either way round; std::clamp requires
    // lower <= upper.
    if (clampX) p.x = std::clamp(p.x, std::min(minX, maxX), std::max(minX, maxX));
    if (clampY) p.y = std::clamp(p.y, std::min(minY, maxY), std::max(minY, maxY));
    if (clampZ) p.z = std::clamp(p.z, std::min(minZ, maxZ), std::max(minZ, maxZ));
    // The transform is written only when clamping changed something.
    if (p != before) t.SetLocalPosition(p);
}

}  // namespace hc::input
