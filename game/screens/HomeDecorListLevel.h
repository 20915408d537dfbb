// The decoration scene's level-list button: opens the scene's level collection, which grows in
// and then scrolls to the current level. The first opening fills the list, later ones refresh it.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class LevelCollection;

class HomeDecorListLevel : public Node {
public:
    static constexpr float kGrowSeconds = 0.2f;

    Ref<LevelCollection> levelCollection;
    bool isLoad = false;

    void HandleClick();
    void ShowLevelCollection(bool isPlaying);
};

}  // namespace hc::game
