// The main menu's button that opens decoration mode.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class BtnOpenDecor : public Node {
public:
    void HandleClick();
};

}  // namespace hc::game
