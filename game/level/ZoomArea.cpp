/*
 * Switches the linked pinch component on at press and off at release, keeping isDown in step.
 */
#include "game/level/ZoomArea.h"

#include "game/level/PinchZoom.h"

namespace hc::game {

void ZoomArea::OnPointerDown() {
    isDown = true;
    if (PinchScale) PinchScale->SetEnabled(true);
}
void ZoomArea::OnPointerUp() {
    isDown = false;
    if (PinchScale) PinchScale->SetEnabled(false);
}

}  // namespace hc::game
