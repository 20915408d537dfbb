/*
 * Enters decoration mode on a click, if a HomeDecorUI instance exists.
 */
#include "game/decor/BtnOpenDecor.h"

#include "game/decor/HomeDecorUI.h"

namespace hc::game {

void BtnOpenDecor::HandleClick() {
    if (HomeDecorUI* ui = HomeDecorUI::Instance()) ui->OpenDecoMode();
}

}  // namespace hc::game
