/*
 * Leaves decoration mode on a click, doing nothing without a HomeDecorUI instance.
 */
#include "game/decor/BtnCloseDecor.h"

#include "game/decor/HomeDecorUI.h"

namespace hc::game {

void BtnCloseDecor::HandleClick() {
    if (HomeDecorUI* ui = HomeDecorUI::Instance()) ui->CloseDecoMode();
}

}  // namespace hc::game
