// ViewCamera: what gestures need to know of a camera — the conversions between screen and world
// points, and the orthographic view size. The render module's cameras are adapted to it;
// OrthoViewCamera is a self-contained orthographic camera for headless runs and tests.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace hc {
class Camera;
}

namespace hc::input {

class ViewCamera {
public:
    virtual ~ViewCamera() = default;
    // Screen pixels (x, y) and a distance in front of the camera (z) to a world point.
    virtual Vec3 ScreenToWorldPoint(Vec3 screen) const = 0;
    // A world point to screen pixels (x, y) and its distance in front of the camera (z).
    virtual Vec3 WorldToScreenPoint(Vec3 world) const = 0;
    virtual bool orthographic() const = 0;
    virtual float orthographicSize() const = 0;  // half the visible height, world units
    virtual float aspect() const = 0;            // width over height
    // The object that places the camera; null once it is gone.
    virtual SceneObject* object() const = 0;

    // The world point under a screen point on the plane z = worldZ (for a camera looking along
    // the z axis, as ours do).
    Vec3 ScreenToPlane(Vec2 screen, float worldZ) const;
};

// Orthographic, looking along +z from its object's position (rotation is ignored), showing
// 2 × size world units from bottom to top of a screen of `screenPixels`.
class OrthoViewCamera : public ViewCamera {
public:
    OrthoViewCamera(SceneObject* object, float size, Vec2 screenPixels)
        : object_(object), size_(size), screen_(screenPixels) {}
    Vec3 ScreenToWorldPoint(Vec3 screen) const override;
    Vec3 WorldToScreenPoint(Vec3 world) const override;
    bool orthographic() const override { return true; }
    float orthographicSize() const override { return size_; }
    float aspect() const override { return screen_.y > 0 ? screen_.x / screen_.y : 1.f; }
    SceneObject* object() const override { return object_.get(); }

    void SetSize(float size) { size_ = size; }
    void SetScreen(Vec2 pixels) { screen_ = pixels; }

private:
    Vec3 CameraPosition() const;
    Ref<SceneObject> object_;
    float size_;
    Vec2 screen_;
};

// The render module's camera seen as a ViewCamera.
class CameraView : public ViewCamera {
public:
    explicit CameraView(Camera* camera);
    Vec3 ScreenToWorldPoint(Vec3 screen) const override;
    Vec3 WorldToScreenPoint(Vec3 world) const override;
    bool orthographic() const override;
    float orthographicSize() const override;
    float aspect() const override;
    SceneObject* object() const override;
    Camera* camera() const;

private:
    Ref<Object> camera_;
};

}  // namespace hc::input
