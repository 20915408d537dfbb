// Placement of a scene object: local position, rotation and scale relative to its parent, and the
// world values derived from them. A Transform is part of its SceneObject (not a component) and
// reaches its parent through it. Objects with a RectTransform derive their local position from
// the layout rectangle (see RectTransform.h).
#pragma once

#include "engine/core/Math.h"

namespace hc {

class SceneObject;
class RectTransform;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& sceneObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const;
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { localRotation_ = QuatFromEuler(degrees); }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) { localScale_ = s; }

    // Local-to-parent and local-to-world matrices (world in float; DWorldMatrix for drawing
    // far from the origin at deep zoom).
    Mat4 LocalMatrix() const;
    Mat4 WorldMatrix() const;
    DMat4 DWorldMatrix() const;

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    // Approximate world scale (exact without skew).
    Vec3 lossyScale() const;

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

private:
    friend class SceneObject;
    friend class RectTransform;
    SceneObject& owner_;
    RectTransform* rect_ = nullptr;  // set while the object carries a RectTransform
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
};

}  // namespace hc
