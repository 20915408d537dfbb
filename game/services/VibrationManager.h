// Haptics for the whole run: the player's vibration switch (stored at every change) in front of
// the engine's preset patterns.
#pragma once

#include "engine/services/Haptics.h"
#include "game/framework/Singleton.h"

namespace hc::game {

class VibrationManager : public Singleton<VibrationManager> {
public:
    bool isEnable = true;

    bool IsEnable() const { return isEnable; }
    void IsEnable(bool value);
    // Plays the preset when haptics are on; otherwise nothing.
    void Haptic(HapticPreset preset);

protected:
    void OnCreate() override;
};

}  // namespace hc::game
