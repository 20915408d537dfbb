// The story ending's Next: on to the decoration scene.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class BtnNextLevel : public Node {
public:
    static constexpr const char* kHomeDecorScene = "HomeDecor";
    void HandleClick();
};

}  // namespace hc::game
