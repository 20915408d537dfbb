// The settings popup: sound, music and vibration switches (each press stores the new value and
// acts at once), and the privacy buttons — the services' own privacy dialog once the player has
// answered the consent question, else the privacy-policy and terms pages in the browser.
#pragma once

#include "game/framework/Node.h"
#include "game/screens/ToggleSetting.h"

namespace hc::game {

// The publisher's site, which serves the privacy-policy and terms-of-use pages.
inline constexpr const char* kPublisherSite = "https://hiddencanvas.example";
inline constexpr const char* kPrivacyPolicyPath = "/apps-privacy-policy/";
inline constexpr const char* kTermsOfUsePath = "/terms-of-use/";

class PopupSettings : public Node {
public:
    Ref<ToggleSetting> toggleSound, toggleMusic, toggleVibration;
    Ref<SceneObject> btnSettingPrivacy, btnPrivacyTermOfUse;

    void OnToggleSoundClicked();
    void OnToggleMusicClicked();
    void OnToggleVibrationClicked();
    void OnSetupPrivacyClicked();
    void OnPrivacyPolicyClicked();
    void OnTermOfUseClicked();

    // Shows the three switches as the managers have them.
    void RefreshToggles();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hc::game
