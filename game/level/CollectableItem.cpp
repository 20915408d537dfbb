// The find of one hidden item, step by step; the hub's handlers run before IsFound turns true.
#include "game/level/CollectableItem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/framework/Events.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"
#include "game/level/Tutorial.h"

namespace hc::game {

input::Selectable* CollectableItem::selectable() const {
    return sceneObject().GetComponent<input::Selectable>();
}

void CollectableItem::OnStart() {
    if (auto* s = selectable())
        selected_ = s->onSelected.Connect([this](input::Selectable& sel) { OnFound(sel); });
    // Painting units: the picture's width as the item is placed in its layer.
    itemWidth_ = GetWidthScaled();
    maxWidth_ = std::max(GetHeightScaled(), itemWidth_);
}

void CollectableItem::OnFound(input::Selectable& /*selection*/) {
    if (isFound_) return;
    if (LevelCreator* driver = LevelCreator::instance.get(); driver && !driver->canTap) return;
    if (!Tutorial::IsComplete()) Tutorial::SetComplete(true);
    if (auto* s = selectable()) s->SetEnabled(false);
    Deactivate();
    if (!data) data = std::make_shared<CollectableItemData>();
    data->position = transform().position();
    if (LevelView* view = levelView.get()) view->StoreFind(*this);
    Events::OnFoundItem(*data);
    OnFoundItem.Raise();
    isFound_ = true;
}

void CollectableItem::MarkFound() {
    if (isFound_) return;
    if (auto* s = selectable()) s->SetEnabled(false);
    if (!data) data = std::make_shared<CollectableItemData>();
    data->position = transform().position();
    Deactivate();
    isFound_ = true;
}

}  // namespace hc::game
