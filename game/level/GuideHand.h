// A guide's pointing hand: it bobs its first child up and down to draw the eye, and when given an
// item it stands on that item, keeping its size on screen while the painting zooms.
#pragma once

#include <functional>

#include "game/framework/Node.h"

namespace hc::game {

class GuideHand : public Node {
public:
    static constexpr float kBobSeconds = 0.8f;

    // The item it stands on, and the object whose scale is the zoom; both optional.
    Ref<SceneObject> target;
    Ref<SceneObject> zoomed;
    // Where the picture's centre rests from the hand's point, and how far it bobs along that
    // direction and back, in the hand's own units.
    Vec2 offset{0, 0};
    float bobDistance = 0;
    // While this says so (a popup over the painting), the hand stops bobbing (it still keeps to
    // its item) and goes on from there afterwards.
    std::function<bool()> holdWhile;

protected:
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    float phase_ = 0;
};

}  // namespace hc::game
