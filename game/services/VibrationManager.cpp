/*
 * Keeps the vibration switch in memory, read from the store once at creation and written back on
 * change, and lets presets through to the haptics service while it is on.
 */
#include "game/services/VibrationManager.h"

#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

void VibrationManager::OnCreate() {
    Singleton<VibrationManager>::OnCreate();
    // A duplicate stops here and does not read the switch.
    if (instance.get() != this) return;
    KeepAcrossScenes();
    isEnable = IsFlagSet(
        Engine::Current().store().GetInt(StoredKeys::kIsVibrateOn, StoredKeys::kSettingOnDefault));
}

void VibrationManager::IsEnable(bool value) {
    isEnable = value;
    Engine::Current().store().SetInt(StoredKeys::kIsVibrateOn, value ? 1 : 0);
}

void VibrationManager::Haptic(HapticPreset preset) {
    if (!isEnable) return;
    Engine::Current().Service<Haptics>().Play(preset);
}

}  // namespace hc::game
