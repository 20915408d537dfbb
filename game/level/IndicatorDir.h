// The point on screen from which the compass measures directions: the middle of the screen's
// width at the height of this rectangle on the HUD.
#pragma once

#include "engine/core/RectTransform.h"
#include "game/framework/SingletonComponent.h"

namespace hc::game {

class IndicatorDir : public SingletonComponent<IndicatorDir> {
public:
    // The HUD canvas it lies on.
    Ref<SceneObject> canvas;
    Ref<RectTransform> rect;
    float width = 0, height = 0;

    // From a world position to the origin point (z: the position's own depth, negated).
    Vec3 GetDirection(Vec3 targetPos);
    // The origin point in the world, seen by the main camera at its near clip distance.
    Vec3 OriginPoint();
    // The origin point in screen pixels.
    Vec2 OriginPixel();

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace hc::game
