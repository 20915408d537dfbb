// Keeps its object the same size on screen while its parent zooms.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class ConstantScale : public Node {
public:
    Ref<SceneObject> parent;

protected:
    void OnCreate() override {
        Node::OnCreate();
        if (sceneObject().parent()) parent = Ref<SceneObject>(sceneObject().parent());
    }
    void OnUpdate() override {
        if (!parent) return;
        const float sx = parent->transform().localScale().x;
        if (sx != 0) transform().SetLocalScale(Vec3(1.f / sx));
    }
};

}  // namespace hc::game
