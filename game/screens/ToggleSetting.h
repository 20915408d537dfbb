// A two-state switch of the settings popup: the "on" look and the "off" look, one shown at a time.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class ToggleSetting : public Node {
public:
    Ref<SceneObject> onNode, offNode;

    void SetEnable(bool isEnable);
};

}  // namespace hc::game
