// A large background layer of a painting that stops drawing once it would be more than a
// million units wide, deep inside a zoom where it can only show as a flat colour anyway.
#pragma once

#include "engine/render/VectorRenderer.h"
#include "game/framework/Node.h"

namespace hc::game {

class LevelBackground : public Node {
public:
    static constexpr float kMaxDrawnWidth = 1024000.f;

    float width = 0;
    Ref<SceneObject> parent;  // whose x scale multiplies the width
    bool isActive = true;
    Ref<VectorRenderer> image;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace hc::game
