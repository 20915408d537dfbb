/*
 * Keeps the "on" and "off" looks opposite, skipping whichever reference is empty.
 */
#include "game/screens/ToggleSetting.h"

namespace hc::game {

void ToggleSetting::SetEnable(bool isEnable) {
    if (SceneObject* on = onNode.get()) on->SetActive(isEnable);
    if (SceneObject* off = offNode.get()) off->SetActive(!isEnable);
}

}  // namespace hc::game
