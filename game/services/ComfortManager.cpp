#include "game/services/ComfortManager.h"

#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

void ComfortManager::OnCreate() {
    Singleton<ComfortManager>::OnCreate();
    if (instance.get() != this) return;
    KeepAcrossScenes();
    SettingsStore& store = Engine::Current().store();
    reducedMotion =
        IsFlagSet(store.GetInt(StoredKeys::kIsReducedMotionOn, StoredKeys::kComfortSettingDefault));
    leftHanded =
        IsFlagSet(store.GetInt(StoredKeys::kIsLeftHandedOn, StoredKeys::kComfortSettingDefault));
}

void ComfortManager::SetReducedMotion(bool value) {
    reducedMotion = value;
    Engine::Current().store().SetInt(StoredKeys::kIsReducedMotionOn, value ? 1 : 0);
    changed.Raise();
}

void ComfortManager::SetLeftHanded(bool value) {
    leftHanded = value;
    Engine::Current().store().SetInt(StoredKeys::kIsLeftHandedOn, value ? 1 : 0);
    changed.Raise();
}

}  // namespace hc::game
