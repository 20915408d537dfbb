// The settings popup: sound, music and vibration switches and the comfort switches, reduced
// motion, the left-handed layout, larger text, the "searched here" trail and the colour-blind
// marks (each press stores the new value and acts at once), and the privacy buttons — the
// services' own privacy dialog once the player has answered the consent question, else the
// privacy-policy and terms pages in the browser — and the carrying of progress: "Export progress"
// writes everything stored to one file in the data folder, "Import progress" replaces everything by
// that file's values; the popup shows the file's path and, after a press, what happened in one
// line.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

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
    Ref<ToggleSetting> toggleReducedMotion, toggleLeftHanded, toggleLargerText, toggleSearchedHere;
    Ref<ToggleSetting> toggleShapeMarks;
    Ref<SceneObject> btnSettingPrivacy, btnPrivacyTermOfUse;
    // The export and import file (empty when this run keeps no data folder), the game's version
    // written into exports, the labels for the path and for the last result, and what follows
    // an accepted import (the scene starts again, so every screen reads the new values).
    std::filesystem::path transferFile;
    std::string gameVersion;
    Ref<ui::Label> transferFileText, transferStatus;
    std::function<void()> onProgressImported;

    void OnToggleSoundClicked();
    void OnToggleMusicClicked();
    void OnToggleVibrationClicked();
    void OnToggleReducedMotionClicked();
    void OnToggleLeftHandedClicked();
    void OnToggleLargerTextClicked();
    void OnToggleSearchedHereClicked();
    void OnToggleShapeMarksClicked();
    void OnSetupPrivacyClicked();
    void OnPrivacyPolicyClicked();
    void OnTermOfUseClicked();
    void OnExportProgressClicked();
    void OnImportProgressClicked();

    // Shows the switches as the managers have them.
    void RefreshToggles();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Connection comfort_;
};

}  // namespace hc::game
