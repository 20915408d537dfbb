// One decoration item inside a room: its picture, authored in the unplaced look (a soft
// silhouette), and the placed look — the picture itself, untinted.
#pragma once

#include "engine/render/VectorRenderer.h"
#include "game/framework/Entity.h"
#include "game/framework/Node.h"

namespace hc::game {

class HomeDecorViewItem : public Entity {
public:
    Ref<VectorRenderer> cover;

    void ActivePlacedLook();
    bool IsPlacedLook() const;
};

}  // namespace hc::game
