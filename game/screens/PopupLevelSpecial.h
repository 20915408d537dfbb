// The offer of the special level: Play and Close. Each hides the popup and then tells whoever
// listens (the win screen, while it offers the level); nobody listening, nothing more happens.
#pragma once

#include "engine/core/Signal.h"
#include "game/framework/Node.h"

namespace hc::game {

class PopupLevelSpecial : public Node {
public:
    Signal<> OnPopupClosed;
    Signal<> OnPlaySpecial;

    void OnButtonPlayClicked();
    void OnClosedPopup();
};

}  // namespace hc::game
