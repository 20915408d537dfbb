// The root of a loaded room: the shop icon of every item and the decoration items themselves
// (its active descendants in hierarchy order; the position is the item index). On its first
// frame it shows the items the saved record marks placed in their placed look.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "game/content/RoomFormat.h"
#include "game/decor/HomeDecorViewItem.h"

namespace hc::game {

class HomeDecorView : public Entity {
public:
    static constexpr float kCheckWinDelay = 0.8f;
    static constexpr float kConfettiToPanel = 0.3f;

    std::vector<std::shared_ptr<Sprite>> itemCovers;
    // The room picture's size, the camera's pan limits at scale 1 and the colour behind it all.
    Vec2 size{1080, 1920};
    content::RoomBounds bounds;
    hc::Color backgroundColor{1, 1, 1, 1};
    std::vector<Ref<HomeDecorViewItem>> items;

    const std::vector<std::shared_ptr<Sprite>>& ItemCovers() const { return itemCovers; }
    // Collects the items when they have not been collected yet.
    const std::vector<Ref<HomeDecorViewItem>>& Items();
    HomeDecorViewItem* Item(int index);
    void InitData();
    void ActiveItem(int itemIndex, Vec3 startPos);
    Routine CheckWinLevel();
    // The room is already complete when it is shown (the game stopped between the last purchase
    // and the completion panel): the completion runs now. A room is complete once every item of
    // the saved record is placed.
    void CompleteIfAllPlaced();

protected:
    void OnStart() override;

private:
    void CollectItems();
    Routine CompleteRoom();
    bool AllPlaced();
    bool collected_ = false;
};

}  // namespace hc::game
