// Miss markers: a pool of markers that appear where a tap missed and drain away in a second.
#pragma once

#include <functional>
#include <vector>

#include "game/framework/Node.h"

namespace hc::game {

class XNode : public Node {
public:
    static constexpr float kLifetime = 1.f;
    Ref<SceneObject> circle;  // drawn with a fill amount that empties
    void Fade();

protected:
    void OnEnable() override;
};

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
