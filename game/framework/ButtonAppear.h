// Pops its object in each time it is shown: from nothing to full size with an overshoot.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class ButtonAppear : public Node {
protected:
    void OnEnable() override;
};

}  // namespace hc::game
