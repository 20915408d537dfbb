// Miss markers: a pool of markers (`XNode`) that appear where a tap missed; a spent marker is
// reused.
#pragma once

#include <functional>
#include <vector>

#include "game/framework/Node.h"
#include "game/level/XNode.h"

namespace hc::game {

class FailClickedSpawner : public Node {
public:
    // How a new marker is made under the spawner (the engine copies no objects, so the template
    // is a recipe); null makes a bare marker.
    std::function<XNode*(SceneObject* parent)> xNodeTemplate;
    std::vector<Ref<XNode>> xNodes;

    XNode* GetXNode();
    int ActiveCount() const;
};

}  // namespace hc::game
