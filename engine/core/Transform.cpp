/*
 * World values are worked out on demand by walking up the parent chain; nothing is cached here, so
 * each read costs one step per ancestor and reflects the current local values. The world setters
 * go the other way: they convert into the parent's space and store a local value. Placement goes
 * through localPosition() and SetLocalPosition(), which hand over to the RectTransform when there
 * is one, so reading localPosition_ directly would miss the layout.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"

namespace hc {

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::localPosition() const {
    if (rect_) return rect_->LayoutLocalPosition();
    return localPosition_;
}

void Transform::SetLocalPosition(const Vec3& p) {
    if (rect_) {
        rect_->SetLayoutLocalPosition(p);
        return;
    }
    localPosition_ = p;
}

// A point is scaled first, then rotated, then moved: with scale 2, no rotation and position (10,
// 0, 0), the point (1, 0, 0) lands at (12, 0, 0).
Mat4 Transform::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.f), localPosition());
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::WorldMatrix() const {
    const Transform* p = parent();
    return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

DMat4 Transform::DWorldMatrix() const {
    DMat4 local = glm::translate(DMat4(1.0), glm::dvec3(localPosition()));
    local *= DMat4(glm::mat4_cast(localRotation_));
    local = glm::scale(local, glm::dvec3(localScale_));
    const Transform* p = parent();
    return p ? p->DWorldMatrix() * local : local;
}

Vec3 Transform::position() const {
    return Vec3(WorldMatrix()[3]);
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse must stand on the left;
    // quaternion products do not commute.
    SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(WorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(WorldMatrix()) * Vec4(world, 1.f));
}

}  // namespace hc
