// A key that presses the button on its object: when the input service reports the key, the
// button is clicked as a finger at its centre would click it — only while it is shown and
// interactable and nothing (a popup, a tip's dimming) lies over that centre.
#pragma once

#include "engine/core/Signal.h"
#include "game/framework/Node.h"

namespace hc::game {

class KeyShortcut : public Node {
public:
    int key = 0;  // an SDL key code

    // Whether a finger at the button's centre would reach it now.
    bool Reachable();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnKey(int pressed);
    Connection keys_;
};

}  // namespace hc::game
