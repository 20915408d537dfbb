// Draws a world object's picture on an overlay canvas, over the interface: the overlay element
// sits where the object is on the screen after every move of the frame, and shows only while the
// object is active. Used for effects that fly out of the interface into the world.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"

namespace hc::game {

class OverlayFollower : public Component {
public:
    Ref<RectTransform> overlay;
    Ref<Camera> camera;

    void Follow();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override { Follow(); }
};

}  // namespace hc::game
