/*
 * Loads five stored switches into plain fields when the manager is created, then keeps field,
 * store and listeners in step through the setters. Each setter raises `changed` last, so a
 * listener already reads the new value, and it does so even when the value is the same as before.
 * Larger text also drives the labels' global scale, which the manager puts back when it is
 * destroyed.
 */
#include "game/services/ComfortManager.h"

#include "engine/store/SettingsStore.h"
#include "engine/ui/Label.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

void ComfortManager::OnCreate() {
    Singleton<ComfortManager>::OnCreate();
    // An object that is not the instance leaves before touching the text scale, and so never comes
    // to own it.
    if (instance.get() != this) return;
    KeepAcrossScenes();
    SettingsStore& store = Engine::Current().store();
    reducedMotion =
        IsFlagSet(store.GetInt(StoredKeys::kIsReducedMotionOn, StoredKeys::kComfortSettingDefault));
    leftHanded =
        IsFlagSet(store.GetInt(StoredKeys::kIsLeftHandedOn, StoredKeys::kComfortSettingDefault));
    largerText =
        IsFlagSet(store.GetInt(StoredKeys::kIsLargerTextOn, StoredKeys::kComfortSettingDefault));
    searchedHere =
        IsFlagSet(store.GetInt(StoredKeys::kIsSearchedHereOn, StoredKeys::kComfortSettingDefault));
    shapeMarks =
        IsFlagSet(store.GetInt(StoredKeys::kIsShapeMarksOn, StoredKeys::kComfortSettingDefault));
    ui::SetTextScale(largerText ? kLargerTextScale : 1.f);
    ownsTextScale_ = true;
}

// The ownership flag matters when a surplus manager is destroyed: without it, the labels would
// fall back to 1 while the real manager still has larger text on.
void ComfortManager::OnDestroy() {
    // Labels outlive no run's manager with its scale.
    if (ownsTextScale_) ui::SetTextScale(1.f);
    Singleton<ComfortManager>::OnDestroy();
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

void ComfortManager::SetLargerText(bool value) {
    largerText = value;
    // The scale is set before `changed` is raised, so screens that lay themselves out again do so
    // with the new text size.
    ui::SetTextScale(value ? kLargerTextScale : 1.f);
    Engine::Current().store().SetInt(StoredKeys::kIsLargerTextOn, value ? 1 : 0);
    changed.Raise();
}

void ComfortManager::SetSearchedHere(bool value) {
    searchedHere = value;
    Engine::Current().store().SetInt(StoredKeys::kIsSearchedHereOn, value ? 1 : 0);
    changed.Raise();
}

void ComfortManager::SetShapeMarks(bool value) {
    shapeMarks = value;
    Engine::Current().store().SetInt(StoredKeys::kIsShapeMarksOn, value ? 1 : 0);
    changed.Raise();
}

}  // namespace hc::game
