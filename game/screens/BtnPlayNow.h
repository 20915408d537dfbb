// The Play button of a story level's start panel: hides the panel and begins play.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class BtnPlayNow : public Node {
public:
    void HandleClick();
};

}  // namespace hc::game
