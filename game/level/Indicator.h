// The hint's edge arrow: invisible while the hinted item is on screen; otherwise it sits on the
// edge of the pointer layer in the item's direction, turned to point at it.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class LevelCreator;

class Indicator : public Node {
public:
    // The level driver, handed over by the scene builder.
    Ref<LevelCreator> levelCreator;
    Ref<RectTransform> rect;
    Ref<Camera> mainCamera;
    Ref<ui::CanvasGroup> canvasGroup;

    void UpdatePosition(Node& item);

protected:
    void OnCreate() override;
    // The level view leaves the arrow to itself: while a hint is shown it follows the item.
    void OnLateUpdate() override;
};

}  // namespace hc::game
