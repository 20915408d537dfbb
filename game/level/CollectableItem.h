// A hidden item of a painting: its finger selection becomes a find, announced on the event hub.
#pragma once

#include <memory>

#include "engine/input/Input.h"
#include "game/framework/Channel.h"
#include "game/framework/Entity.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LevelView;

class CollectableItem : public Entity {
public:
    Ref<LevelView> levelView;
    CollectableItemDataPtr data;
    // Raised when it is found, after the hub's found-item event.
    Channel<> OnFoundItem;

    bool IsFound() const { return isFound_; }
    float itemWidth() const { return itemWidth_; }
    float maxWidth() const { return maxWidth_; }

    input::Selectable* selectable() const;
    void OnFound(input::Selectable& selection);
    // Found in an earlier run: hidden and switched off as a find leaves it, without announcing
    // anything.
    void MarkFound();

protected:
    void OnStart() override;

private:
    Connection selected_;
    bool isFound_ = false;
    float itemWidth_ = 0;
    float maxWidth_ = 0;
};

}  // namespace hc::game
