// Limits on where things may go: the pan-limit plane (a rectangle in its object's local space),
// the orthographic constraint that keeps a camera's view inside such a plane, and the
// local-position constraint. Constraints apply in OnLateUpdate, after every gesture has moved
// things in OnUpdate.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/ViewCamera.h"

namespace hc::input {

class PanLimitPlane : public Component {
public:
    bool clampX = true;
    bool clampY = true;
    float MinX = -1, MaxX = 1, MinY = -1, MaxY = 1;  // in this object's local space

    // A local point moved inside the rectangle along the clamped axes; z is kept.
    Vec3 ClampLocal(Vec3 local) const;
    // The same for a world point.
    Vec3 ClampWorld(Vec3 world) const;
};

// Keeps the camera's orthographic view inside `plane` along its clamped axes: the view's centre
// stays between min + half the view and max − half the view; when the view is larger than the
// range along an axis, it is centred on the range. The camera object is this component's object.
class OrthographicConstraint : public Component {
public:
    Ref<PanLimitPlane> plane;
    std::shared_ptr<ViewCamera> camera;  // null: the input service's default camera

    // What OnLateUpdate does; public for code that moves the camera after the late frame.
    void Apply();

protected:
    void OnLateUpdate() override { Apply(); }
};

class LocalPositionConstraint : public Component {
public:
    bool clampX = false, clampY = false, clampZ = false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;

    void Apply();

protected:
    void OnLateUpdate() override { Apply(); }
};

}  // namespace hc::input
