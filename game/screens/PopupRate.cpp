/*
 * Records the press, opens the store page and closes the popup.
 */
#include "game/screens/PopupRate.h"

#include "engine/services/PlatformBridge.h"
#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

void PopupRate::OnButtonRateClicked() {
    // Marks the press only; no rating result comes back here.
    Engine::Current().store().SetInt(StoredKeys::kIsRateClicked, 1);
    Engine::Current().Service<PlatformBridge>().OpenAddress(StorePage());
    Deactivate();
}

}  // namespace hc::game
