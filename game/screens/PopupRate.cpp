#include "game/screens/PopupRate.h"

#include "engine/services/PlatformBridge.h"

namespace hc::game {

void PopupRate::OnButtonRateClicked() {
    Engine::Current().Service<PlatformBridge>().OpenAddress(StorePage());
    Deactivate();
}

}  // namespace hc::game
