// The marker pool.
#include "game/level/FailClickedSpawner.h"

namespace hc::game {

// Hands out the first inactive marker and adds a new one only when none is free, so the pool grows
// to the most markers shown at once. The caller gets the marker already activated.
XNode* FailClickedSpawner::GetXNode() {
    for (auto& x : xNodes)
        if (x && !x->sceneObject().activeSelf()) {
            x->Activate();
            return x.get();
        }
    XNode* made = nullptr;
    if (xNodeTemplate) made = xNodeTemplate(&sceneObject());
    if (!made) made = CreateObject("XNode", &sceneObject())->AddComponent<XNode>();
    xNodes.emplace_back(made);
    made->Activate();
    return made;
}

int FailClickedSpawner::ActiveCount() const {
    int n = 0;
    for (auto& x : xNodes)
        if (x && x->sceneObject().activeSelf()) ++n;
    return n;
}

}  // namespace hc::game
