#include "game/screens/PopupSettings.h"

#include <string>

#include "engine/services/Services.h"
#include "game/services/GameServices.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/level/IndicatorManager.h"

namespace hc::game {

void PopupSettings::RefreshToggles() {
    if (ToggleSetting* t = toggleSound.get())
        t->SetEnable(SoundManager::instance ? SoundManager::instance->IsSoundEnable() : false);
    if (ToggleSetting* t = toggleMusic.get())
        t->SetEnable(SoundManager::instance ? SoundManager::instance->IsMusicEnable() : false);
    if (ToggleSetting* t = toggleVibration.get())
        t->SetEnable(VibrationManager::instance ? VibrationManager::instance->IsEnable() : false);
}

void PopupSettings::OnStart() {
    RefreshToggles();
}

void PopupSettings::OnEnable() {
    // The edge pointers would show through the popup: hide their layer while it is open.
    if (IndicatorManager* indicators = IndicatorManager::instance.get()) indicators->ShowRoot(false);
    Node::OnEnable();
    const bool answered = HasAnswered(GameServices::GetConsentState());
    if (SceneObject* b = btnSettingPrivacy.get()) b->SetActive(answered);
    if (SceneObject* b = btnPrivacyTermOfUse.get()) b->SetActive(!answered);
}

void PopupSettings::OnDisable() {
    Node::OnDisable();
    if (IndicatorManager* indicators = IndicatorManager::instance.get()) indicators->ShowRoot(true);
}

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

void PopupSettings::OnSetupPrivacyClicked() {
    GameServices::OpenPrivacySettings();
}

void PopupSettings::OnPrivacyPolicyClicked() {
    Engine::Current().Service<PlatformBridge>().OpenAddress(std::string(kPublisherSite) +
                                                            kPrivacyPolicyPath);
}

void PopupSettings::OnTermOfUseClicked() {
    Engine::Current().Service<PlatformBridge>().OpenAddress(std::string(kPublisherSite) +
                                                            kTermsOfUsePath);
}

}  // namespace hc::game
