// A miss marker: a ring that appears where a tap missed and drains away in a second.
#pragma once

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

}  // namespace hc::game
