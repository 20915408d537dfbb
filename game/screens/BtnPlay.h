// The decoration scene's play button: back to the painting (the play scene starts the current
// level by itself).
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class BtnPlay : public Node {
public:
    static constexpr const char* kGameScene = "Game";
    void HandleClick();
};

}  // namespace hc::game
