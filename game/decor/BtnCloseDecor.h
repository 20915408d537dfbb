// Decoration mode's close button.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class BtnCloseDecor : public Node {
public:
    void HandleClick();
};

}  // namespace hc::game
