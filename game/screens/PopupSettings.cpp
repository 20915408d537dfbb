/*
 * Keeps the popup's switches in step with the managers that hold the values, and carries progress
 * to and from a file. A press goes through the manager's setter, and the toggle is then set from
 * what the manager holds. Opening the popup reads every switch again and listens to the comfort
 * manager until the popup closes. An import fills the store first, then brings the managers into
 * line, then the toggles, and runs the callback at the end.
 */
#include "game/screens/PopupSettings.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"
#include "game/framework/ProgressTransfer.h"
#include "game/level/IndicatorManager.h"
#include "game/services/ComfortManager.h"
#include "game/services/GameServices.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"

namespace hc::game {

// Asks the managers and never reads the store directly, so after a change to the store the
// managers must be updated before this is called. Without a sound or vibration manager the
// matching switches show as off. A toggle the scene did not set is skipped.
void PopupSettings::RefreshToggles() {
    if (ToggleSetting* t = toggleSound.get())
        t->SetEnable(SoundManager::instance ? SoundManager::instance->IsSoundEnable() : false);
    if (ToggleSetting* t = toggleMusic.get())
        t->SetEnable(SoundManager::instance ? SoundManager::instance->IsMusicEnable() : false);
    if (ToggleSetting* t = toggleVibration.get())
        t->SetEnable(VibrationManager::instance ? VibrationManager::instance->IsEnable() : false);
    if (ToggleSetting* t = toggleReducedMotion.get()) t->SetEnable(ComfortManager::ReducedMotion());
    if (ToggleSetting* t = toggleLeftHanded.get()) t->SetEnable(ComfortManager::LeftHanded());
    if (ToggleSetting* t = toggleLargerText.get()) t->SetEnable(ComfortManager::LargerText());
    if (ToggleSetting* t = toggleSearchedHere.get()) t->SetEnable(ComfortManager::SearchedHere());
    if (ToggleSetting* t = toggleShapeMarks.get()) t->SetEnable(ComfortManager::ShapeMarks());
}

void PopupSettings::OnStart() {
    RefreshToggles();
}

void PopupSettings::OnEnable() {
    // The edge pointers would show through the popup: hide their layer while it is open.
    if (IndicatorManager* indicators = IndicatorManager::instance.get())
        indicators->ShowRoot(false);
    Node::OnEnable();
    // A switch changed elsewhere (an import, a key) shows here at once.
    if (ComfortManager* comfort = ComfortManager::instance.get())
        comfort_ = comfort->changed.Connect([this] { RefreshToggles(); });
    // The connection above reports only later changes, so whatever changed while the popup was
    // closed is read here.
    RefreshToggles();
    // The two buttons exclude each other: the same answer shows one and hides the other.
    const bool answered = HasAnswered(GameServices::GetConsentState());
    if (SceneObject* b = btnSettingPrivacy.get()) b->SetActive(answered);
    if (SceneObject* b = btnPrivacyTermOfUse.get()) b->SetActive(!answered);
    if (ui::Label* l = transferFileText.get())
        l->text = transferFile.empty() ? "No data folder this run: progress cannot be carried"
                                       : "File: " + transferFile.string();
    // The result of an earlier opening would otherwise still stand here.
    if (ui::Label* l = transferStatus.get()) l->text.clear();
}

void PopupSettings::OnDisable() {
    // OnEnable connects again at each opening, so the old handle is given up here.
    comfort_ = Connection();
    Node::OnDisable();
    // Undoes the hiding done in OnEnable; the layer is shown whatever its state was before the
    // popup opened.
    if (IndicatorManager* indicators = IndicatorManager::instance.get()) indicators->ShowRoot(true);
}

// Flips what the manager holds, then reads it back for the toggle, so no copy of the value is kept
// here. IsSoundEnable asks when called without an argument and sets when given one. With no
// manager the press does nothing.
void PopupSettings::OnToggleSoundClicked() {
    SoundManager* sound = SoundManager::instance.get();
    if (!sound) return;
    sound->IsSoundEnable(!sound->IsSoundEnable());
    if (ToggleSetting* t = toggleSound.get()) t->SetEnable(sound->IsSoundEnable());
}

void PopupSettings::OnToggleMusicClicked() {
    SoundManager* sound = SoundManager::instance.get();
    if (!sound) return;
    sound->IsMusicEnable(!sound->IsMusicEnable());
    if (ToggleSetting* t = toggleMusic.get()) t->SetEnable(sound->IsMusicEnable());
}

void PopupSettings::OnToggleVibrationClicked() {
    VibrationManager* vibration = VibrationManager::instance.get();
    if (!vibration) return;
    vibration->IsEnable(!vibration->IsEnable());
    if (ToggleSetting* t = toggleVibration.get()) t->SetEnable(vibration->IsEnable());
}

// The comfort switches work the same way, except that the state is read from a field of the
// manager. The change goes through the setter and not the field, because a press must also store
// the value.
void PopupSettings::OnToggleReducedMotionClicked() {
    ComfortManager* comfort = ComfortManager::instance.get();
    if (!comfort) return;
    comfort->SetReducedMotion(!comfort->reducedMotion);
    if (ToggleSetting* t = toggleReducedMotion.get()) t->SetEnable(comfort->reducedMotion);
}

void PopupSettings::OnToggleLeftHandedClicked() {
    ComfortManager* comfort = ComfortManager::instance.get();
    if (!comfort) return;
    comfort->SetLeftHanded(!comfort->leftHanded);
    if (ToggleSetting* t = toggleLeftHanded.get()) t->SetEnable(comfort->leftHanded);
}

void PopupSettings::OnToggleLargerTextClicked() {
    ComfortManager* comfort = ComfortManager::instance.get();
    if (!comfort) return;
    comfort->SetLargerText(!comfort->largerText);
    if (ToggleSetting* t = toggleLargerText.get()) t->SetEnable(comfort->largerText);
}

void PopupSettings::OnToggleSearchedHereClicked() {
    ComfortManager* comfort = ComfortManager::instance.get();
    if (!comfort) return;
    comfort->SetSearchedHere(!comfort->searchedHere);
    if (ToggleSetting* t = toggleSearchedHere.get()) t->SetEnable(comfort->searchedHere);
}

void PopupSettings::OnToggleShapeMarksClicked() {
    ComfortManager* comfort = ComfortManager::instance.get();
    if (!comfort) return;
    comfort->SetShapeMarks(!comfort->shapeMarks);
    if (ToggleSetting* t = toggleShapeMarks.get()) t->SetEnable(comfort->shapeMarks);
}

void PopupSettings::OnSetupPrivacyClicked() {
    GameServices::OpenPrivacySettings();
}

void PopupSettings::OnPrivacyPolicyClicked() {
    // The site has no slash at its end and the path starts with one, so the two join cleanly; keep
    // it so when changing either.
    Engine::Current().Service<PlatformBridge>().OpenAddress(std::string(kPublisherSite) +
                                                            kPrivacyPolicyPath);
}

void PopupSettings::OnTermOfUseClicked() {
    Engine::Current().Service<PlatformBridge>().OpenAddress(std::string(kPublisherSite) +
                                                            kTermsOfUsePath);
}

void PopupSettings::OnExportProgressClicked() {
    std::string message = "No data folder this run: nothing was exported";
    // An empty path stops the test before Export is called, which leaves the message set above as
    // the explanation. Otherwise Export gets the message to fill in. The full text goes to the
    // log; the label shows it only on failure and a short fixed line on success.
    const bool ok =
        !transferFile.empty() &&
        ProgressTransfer::Export(Engine::Current().store(), transferFile, gameVersion, message);
    if (ok)
        Log::Info("Settings: " + message);
    else
        Log::Warning("Settings: " + message);
    if (ui::Label* l = transferStatus.get()) l->text = ok ? "Progress exported" : message;
}

void PopupSettings::OnImportProgressClicked() {
    std::string message = "No data folder this run: nothing was imported";
    SettingsStore& store = Engine::Current().store();
    const bool ok = !transferFile.empty() && ProgressTransfer::Import(store, transferFile, message);
    // Set before the early return below, so a refused import also tells the player why.
    if (ui::Label* l = transferStatus.get()) l->text = ok ? "Progress imported" : message;
    // After a failure the managers, the toggles and the callback are left alone.
    if (!ok) {
        Log::Warning("Settings: " + message);
        return;
    }
    Log::Info("Settings: " + message);
    // The managers that outlive scenes keep the switches they read at start: those that differ
    // take the imported value (and store it, which says the same as the imported file).
    auto stored = [&store](const char* key) {
        // A key the store lacks counts as the default for sound, music and vibration; the comfort
        // switches below use a default of their own.
        return IsFlagSet(store.GetInt(key, StoredKeys::kSettingOnDefault));
    };
    if (SoundManager* sound = SoundManager::instance.get()) {
        // Only a real difference reaches the setter. If the manager has sound on and the import
        // brought 0, sound is switched off; if both say on, nothing is called.
        if (sound->IsSoundEnable() != stored(StoredKeys::kIsSoundOn))
            sound->IsSoundEnable(stored(StoredKeys::kIsSoundOn));
        if (sound->IsMusicEnable() != stored(StoredKeys::kIsMusicOn))
            sound->IsMusicEnable(stored(StoredKeys::kIsMusicOn));
    }
    if (VibrationManager* vibration = VibrationManager::instance.get())
        if (vibration->IsEnable() != stored(StoredKeys::kIsVibrateOn))
            vibration->IsEnable(stored(StoredKeys::kIsVibrateOn));
    if (ComfortManager* comfort = ComfortManager::instance.get()) {
        auto comfortFlag = [&store](const char* key) {
            return IsFlagSet(store.GetInt(key, StoredKeys::kComfortSettingDefault));
        };
        if (comfort->reducedMotion != comfortFlag(StoredKeys::kIsReducedMotionOn))
            comfort->SetReducedMotion(comfortFlag(StoredKeys::kIsReducedMotionOn));
        if (comfort->leftHanded != comfortFlag(StoredKeys::kIsLeftHandedOn))
            comfort->SetLeftHanded(comfortFlag(StoredKeys::kIsLeftHandedOn));
        if (comfort->largerText != comfortFlag(StoredKeys::kIsLargerTextOn))
            comfort->SetLargerText(comfortFlag(StoredKeys::kIsLargerTextOn));
        if (comfort->searchedHere != comfortFlag(StoredKeys::kIsSearchedHereOn))
            comfort->SetSearchedHere(comfortFlag(StoredKeys::kIsSearchedHereOn));
        if (comfort->shapeMarks != comfortFlag(StoredKeys::kIsShapeMarksOn))
            comfort->SetShapeMarks(comfortFlag(StoredKeys::kIsShapeMarksOn));
    }
    // Has to follow the updates above, since the toggles show what the managers hold.
    RefreshToggles();
    // Comes last because the scene may start again from here; by now store, managers and toggles
    // agree.
    if (onProgressImported) onProgressImported();
}

}  // namespace hc::game
