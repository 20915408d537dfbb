// The root of the special level: a reef seen through its own perspective camera, whose rig
// dives through depth layers. Simpler than a painting's view: it counts finds and, on the last
// one, stores the completion, sends the rig home at once and raises the win two seconds later.
// No play time, no automatic hint, no pointers, no quest items, no per-find sound.
#pragma once

#include "engine/render/Camera.h"
#include "game/level/LevelView.h"

namespace hc::game {

class CameraPivot;
class Node;

class LevelViewSpecial : public LevelView {
public:
    // The scene layer the special level's objects are on: only its own camera draws them, and
    // the level camera leaves them out.
    static constexpr int kLayer = 8;
    // Seconds from the last find to the fade and the win event.
    static constexpr float kWinDelay = 2.f;

    // Authored with the content.
    Ref<Camera> levelCam;
    Ref<Node> pinch;

    std::vector<Ref<CollectableItem>>& GetCollectableItems() override;
    void OnFoundItem(const CollectableItemData& data) override;

    // The camera rig among the view's children, or null.
    CameraPivot* Pivot() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Connection foundItemSpecial_;
};

}  // namespace hc::game
