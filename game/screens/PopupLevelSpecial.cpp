/*
 * Turns the popup's two button presses into signals, raised after it is deactivated.
 */
#include "game/screens/PopupLevelSpecial.h"

namespace hc::game {

void PopupLevelSpecial::OnButtonPlayClicked() {
    Deactivate();
    OnPlaySpecial.Raise();
}

void PopupLevelSpecial::OnClosedPopup() {
    Deactivate();
    OnPopupClosed.Raise();
}

}  // namespace hc::game
