// The guided first level: first the player taps one item with zoom locked (a hand points at it);
// then zoom unlocks, the zoom guide pops in and a pinching hand shows how; once the painting is
// zoomed in beyond 3.5 the guide gives way to a hand at the second item, which only now can be
// found. Its steps run once per play of the level.
#pragma once

#include "game/framework/Entity.h"
#include "game/framework/Node.h"
#include "game/level/CollectableItem.h"

namespace hc::game {

class LevelView;
class PinchZoom;

class Tutorial1 : public Entity {
public:
    static constexpr float kZoomGuideStartScale = 30;
    static constexpr float kZoomGuideScale = 3;
    static constexpr float kZoomGuideDelay = 1;
    static constexpr float kZoomGuideSeconds = 0.5f;
    // The painting must be zoomed in beyond this for the guide to move on to the second item.
    static constexpr float kStep2Zoom = 3.5f;

    Ref<LevelView> levelView;
    Ref<PinchZoom> pinchScale;
    Ref<CollectableItem> firstItem;
    Ref<CollectableItem> secondItem;
    Ref<Node> handClickTut;
    Ref<Node> zoomTut;
    Ref<Node> handZoomTut;
    Ref<Node> step2;
    Ref<Node> hand2;
    // The guide's on-screen pieces live on a canvas of their own, which goes with the guide.
    Ref<SceneObject> screenLayer;

    void OnFirstItemFound();
    void OnZoomGuideShown();
    void OnSecondItemFound();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // A level resumed from its stored finds marks items found without their find events: the
    // guide catches up with those on its next frame.
    void CatchUpWithRestoredFinds();

    Connection first_, second_;
    bool firstDone_ = false, secondDone_ = false;
};

}  // namespace hc::game
